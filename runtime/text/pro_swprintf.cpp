// Wide output of a narrow format: the format is widened from UTF-8 (in
// either running mode) and handed to the 16-bit printf engine.
#include <stdarg.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_format.h"

extern "C" int32_t pro_swprintf(char16_t* destination, const char* format, ...) {
  // Formats that fit 512 units are widened on the stack, longer ones into
  // a block of their own.
  if (format == nullptr) {
    if (destination != nullptr) destination[0] = 0;
    return -1;
  }
  char16_t small[512];
  char16_t* wide = small;
  char16_t* heap = nullptr;
  int32_t status = btk_utf8_to_utf16_str(small, 512, nullptr, format, -1);
  if (status == BTK_CONV_FULL) {
    status = btk_mbs_to_wcs_alloc(&heap, nullptr, format, -1);
    wide = heap;
  }
  if (status != BTK_CONV_OK || wide == nullptr) {
    if (heap != nullptr) memmgr_freemem(heap);
    if (destination != nullptr) destination[0] = 0;
    return -1;
  }
  va_list args;
  va_start(args, format);
  int32_t units = btk_vswprintf(destination, -1, wide, args);
  va_end(args);
  if (heap != nullptr) memmgr_freemem(heap);
  return units;
}
