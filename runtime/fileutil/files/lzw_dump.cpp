// The reader's dump of decoded bytes, one file per batch of output.
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/lzw_dump_internal.h"
#include "runtime/fileutil/files/uncompress.h"

int32_t& uncompress_dump_switch() {
  static int32_t on = 0;
  return on;
}

int32_t& uncompress_dump_counter() {
  static int32_t counter = 0;
  return counter;
}

extern "C" int32_t uncompress_dump_segment(const char* name, const uint8_t* bytes, int32_t length) {
  pfa* h = pfa_open_name_auto(name, "wb");
  if (h == nullptr) return 0;
  pfa_write_file(h, length, bytes);
  pfa_dispose(&h);
  return 0;
}

// Moving *from up to the end makes the next batch begin where this one stopped. With the switch
// off *from stays put, so the next dump also covers the bytes passed over meanwhile.
void uncompress_dump_since(const uint8_t* output, int64_t* from, int64_t to) {
  if (uncompress_dump_switch() == 0 || to <= *from) return;
  char name[16];
  // The width is a minimum: vg00 to vg99, then vg100. A number is used up even when its file
  // cannot be opened.
  btk_sprintf(name, "vg%02d", uncompress_dump_counter()++);
  uncompress_dump_segment(name, output + *from, static_cast<int32_t>(to - *from));
  *from = to;
}
