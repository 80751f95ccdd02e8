// The record of a FILE and the registration of a FILE's stream object.
#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"

// The record of a descriptor, or null when the table does not hold it: the
// table has records for -2 to 2047 only, while Linux hands out larger
// descriptors when a process keeps many files open.
static btk_stdio_record* record_of_fd(int32_t fd) {
  if (btk_stdio_table == nullptr || fd < BTK_STDIO_FIRST_FD || fd >= BTK_STDIO_RECORDS + BTK_STDIO_FIRST_FD)
    return nullptr;
  return &btk_stdio_table[fd];
}

extern "C" btk_stdio_record* btk_stdio_record_of(FILE* file) {
  return file != nullptr ? record_of_fd(_fileno(file)) : nullptr;
}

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
