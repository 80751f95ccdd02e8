// pfa_fprintf: formatted text written to an open handle.
#include <stdarg.h>
#include <stdio.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_print.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

constexpr int32_t kSmallText = 1024;

}  // namespace

// The text is formatted on the stack, or once more into a block of its
// whole length when it is longer: no text is cut.
extern "C" int32_t pfa_fprintf(pfa* handle, const char* format, ...) {
  if (!pfa_is_valid(handle)) return PFA_E_NOT_VALID;
  if ((handle->flags & PFA_FLAG_OPEN) == 0) return PFA_E_INACTIVE;
  if (handle->stream == nullptr) return PFA_E_NOT_VALID;
  if (format == nullptr) return PFA_E_ERROR;
  char small[kSmallText];
  char* text = small;
  va_list va;
  va_start(va, format);
  va_list again;
  va_copy(again, va);
  int32_t n = btk_vsnprintf(small, sizeof small, format, va);
  if (n >= kSmallText && n < INT32_MAX) {
    text = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n) + 1));
    if (text != nullptr) btk_vsnprintf(text, static_cast<int64_t>(n) + 1, format, again);
  }
  va_end(again);
  va_end(va);
  if (n < 0 || text == nullptr) return PFA_E_ERROR;
  int32_t status = pfa_write_file(handle, n, text);
  pfaloc_call_FL(handle, PfaFlushFile);
  if (text != small) memmgr_freemem(text);
  return status;
}
