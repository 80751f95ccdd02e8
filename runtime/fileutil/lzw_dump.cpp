// The reader's dump of decoded bytes, one file per batch of output. It
// writes through the C runtime, below the file access layer, so that the
// reader it serves can sit beside the writer.
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileutil/lzw_dump_internal.h"
#include "runtime/fileutil/uncompress.h"

int32_t& uncompress_dump_switch() {
  static int32_t on = 0;
  return on;
}

int32_t& uncompress_dump_counter() {
  static int32_t counter = 0;
  return counter;
}

extern "C" int32_t uncompress_dump_segment(const char* name, const uint8_t* bytes, int32_t length) {
  FILE* file = crt_fopen(name, "wbL");
  if (file == nullptr) return 0;
  if (bytes != nullptr && length > 0) crt_fwrite(bytes, 1, static_cast<size_t>(length), file);
  crt_fclose(file);
  return 0;
}

void uncompress_dump_since(const uint8_t* output, int64_t* from, int64_t to) {
  if (uncompress_dump_switch() == 0 || to <= *from) return;
  char name[16];
  btk_sprintf(name, "vg%02d", uncompress_dump_counter()++);
  uncompress_dump_segment(name, output + *from, static_cast<int32_t>(to - *from));
  *from = to;
}
