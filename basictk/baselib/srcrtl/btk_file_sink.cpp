// The FILE sink of the printf and scanf engines (slots 36-39): output goes
// through the byte window and the stdio record of the FILE's descriptor.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"

namespace {

// The record of the record's FILE; a descriptor without one uses the C
// runtime's functions.
btk_stdio_record* record_of(FILE* file, btk_stdio_record* spare) {
  btk_stdio_record* record = btk_stdio_record_of(file);
  if (record != nullptr) return record;
  *spare = btk_crt_stdio_record;
  return spare;
}

size_t write_through(FILE* file, const char* bytes, size_t count) {
  // A record without a FILE has nowhere to write to.
  if (count == 0 || file == nullptr) return 0;
  btk_stdio_record spare;
  btk_stdio_record* record = record_of(file, &spare);
  return record->fwrite(bytes, 1, count, file, record);
}

// Writes what the window holds and empties it.
void drain(btk_scan_source* r) {
  FILE* file = static_cast<FILE*>(r->object);
  if (r->start != nullptr && r->cursor > r->start)
    write_through(file, r->start, static_cast<size_t>(r->cursor - r->start));
  r->cursor = r->start;
}

}  // namespace

extern "C" size_t btk_file_sink_write(btk_scan_source* r, const char* bytes, size_t count) {
  size_t room = r->cursor != nullptr && r->end > r->cursor ? static_cast<size_t>(r->end - r->cursor) : 0;
  if (count <= room) {
    if (count > 0) memcpy(r->cursor, bytes, count);
    r->cursor += count;
    return count;
  }
  drain(r);
  size_t window = r->start != nullptr && r->end > r->start ? static_cast<size_t>(r->end - r->start) : 0;
  if (count > window) {
    size_t written = write_through(static_cast<FILE*>(r->object), bytes, count);
    return written == static_cast<size_t>(-1) ? 0 : written;
  }
  memcpy(r->cursor, bytes, count);
  r->cursor += count;
  return count;
}

extern "C" int32_t btk_file_sink_flush(btk_scan_source* r) {
  drain(r);
  FILE* file = static_cast<FILE*>(r->object);
  if (file == nullptr) {
    crt_fflush(nullptr);
    return 0;
  }
  btk_stdio_record spare;
  btk_stdio_record* record = record_of(file, &spare);
  record->fflush(file, record);
  return 0;
}

extern "C" int32_t btk_file_sink_unget(int32_t byte, btk_scan_source* r) {
  return crt_ungetc(byte, static_cast<FILE*>(r->object));
}

extern "C" int32_t btk_file_sink_refill(btk_scan_source* r) {
  if (r->cursor == r->end) r->cursor = r->start;
  FILE* file = static_cast<FILE*>(r->object);
  size_t want = static_cast<size_t>(r->end - r->cursor);
  btk_stdio_record spare;
  btk_stdio_record* record = record_of(file, &spare);
  size_t got = want > 0 ? record->fread(r->cursor, 1, want, file, record) : 0;
  if (got != 0 && got != static_cast<size_t>(-1)) return static_cast<int32_t>(got);
  return feof(file) || ferror(file) ? -1 : 0;
}

extern "C" const btk_sink_ops btk_file_sink_ops = {btk_file_sink_write, btk_file_sink_flush, btk_file_sink_unget,
                                                   btk_file_sink_refill};
