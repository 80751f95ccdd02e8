// The temporaries of the wrappers of the file and directory calls: wide
// copies of narrow names, made and freed around one W call, and the
// narrow names a W call gives back put into the caller's fields.
// Other folders include runtime/encoding/os/os_wrappers.h.
#pragma once
#include <stddef.h>

#include "emu/win32/core/lasterror.h"
#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new UTF-16 copy of a narrow argument (null stays null), freed with
// memmgr_freemem; 0 with the last error ERROR_NOT_ENOUGH_MEMORY (8) when
// the copy cannot be had, since the conversion then gives null or an empty
// string, and neither may stand for the name.
int btk_os_wide_arg(const char* narrow, char16_t** wide);

// Puts a UTF-16 name into a narrow field of size bytes as UTF-8, in the
// manner of strncpy: a name that does not fit is cut at the last character
// boundary that leaves room for the terminator, and the rest of the field
// is zero-filled. 0 with the last error ERROR_NOT_ENOUGH_MEMORY when the
// conversion cannot be had (the field is then left alone).
int btk_os_put_name(const char16_t* name, char* field, size_t size);

#ifdef __cplusplus
}

// Calls the W function through `call` with the wide copy of one name and
// frees it; `failure` when the copy cannot be had.
template <typename R, typename Call>
R btk_os_with_wide(const char* name, R failure, Call call) {
  char16_t* wide = nullptr;
  if (!btk_os_wide_arg(name, &wide)) return failure;
  const R result = call(wide);
  memmgr_freemem(wide);
  return result;
}

// The same with two names.
template <typename R, typename Call>
R btk_os_with_wide2(const char* first, const char* second, R failure, Call call) {
  char16_t* wide_first = nullptr;
  char16_t* wide_second = nullptr;
  if (!btk_os_wide_arg(first, &wide_first)) return failure;
  if (!btk_os_wide_arg(second, &wide_second)) {
    memmgr_freemem(wide_first);
    return failure;
  }
  const R result = call(wide_first, wide_second);
  memmgr_freemem(wide_first);
  memmgr_freemem(wide_second);
  return result;
}
#endif
