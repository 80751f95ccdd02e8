// The registration of a FILE's stream object in the FILE's record.
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"
#include "runtime/text/btk_utf8_rtl.h"

extern "C" FILE* btk_register_file(FILE* file) {
  if (file == nullptr) return nullptr;
  btk_stdio_record* record = btk_stdio_record_of(file);
  if (record == nullptr) return file;  // no record: it works through the C runtime's functions
  // A record still holding a stream object belongs to a FILE closed since
  // (or to this FILE, registered again): the object is destroyed, so that it
  // neither leaks nor keeps the stale FILE.
  btkFILEImpl* old = record->stream;
  *record = btk_default_stdio_record;
  record->stream = new btkFILEImpl(file);  // null when out of memory
  delete old;
  return file;
}
