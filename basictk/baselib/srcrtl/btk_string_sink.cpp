// The bounded string sink of the port table: writes copy into the record's
// window as far as it reaches; as a scan source it has nothing to refill.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"

extern "C" size_t btk_string_sink_write(btk_scan_source* record, const char* bytes, size_t count) {
  if (record->cursor == nullptr || record->end == nullptr || record->cursor >= record->end) return 0;
  size_t room = static_cast<size_t>(record->end - record->cursor);
  size_t n = count < room ? count : room;
  memcpy(record->cursor, bytes, n);
  record->cursor += n;
  return n;
}

extern "C" int32_t btk_string_sink_flush(btk_scan_source*) { return 0; }

extern "C" int32_t btk_string_sink_unget(int32_t, btk_scan_source*) { return -1; }

extern "C" int32_t btk_string_sink_refill(btk_scan_source*) { return -1; }

const btk_sink_ops btk_string_sink_ops = {btk_string_sink_write, btk_string_sink_flush, btk_string_sink_unget,
                                          btk_string_sink_refill};
