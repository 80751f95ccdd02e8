// Wide copies of narrow names for the W calls, and narrow names from them
// into the caller's fields.
#include <errno.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/utf/utf_primitives.h"

extern "C" int btk_os_wide_arg(const char* narrow, char16_t** wide) {
  *wide = nullptr;
  if (narrow == nullptr) return 1;
  // Text that is not UTF-8 comes cut at its first illegal sequence, which
  // is what the call gets; only a lost copy is a failure.
  char16_t* copy = btk_str_dup_wide(narrow);
  if (copy == nullptr || errno == CRT_ENOMEM) {
    memmgr_freemem(copy);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  *wide = copy;
  return 1;
}

extern "C" int btk_os_put_name(const char16_t* name, char* field, size_t size) {
  char* text = btk_wstr_dup_utf8(name);
  if (text == nullptr || errno == CRT_ENOMEM) {
    memmgr_freemem(text);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const size_t n = btk_utf8_fit(text, strlen(text), size - 1);
  memcpy(field, text, n);
  memset(field + n, 0, size - n);
  memmgr_freemem(text);
  return 1;
}
