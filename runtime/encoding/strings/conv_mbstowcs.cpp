// mbstowcs and wcstombs in the C library's manner over the native code
// page, and the entries the port table installs for them.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"

namespace {

constexpr size_t kFailed = static_cast<size_t>(-1);

// The sized conversion decides; the C library's manner reports a full
// destination by the elements written, without a terminator, and illegal
// input as -1 with errno 42.
template <typename Out, typename In, typename Sized>
size_t c_manner(Out* dst, const In* src, size_t capacity, Sized sized) {
  if (src == nullptr || *src == 0) {
    if (dst != nullptr && capacity > 0) *dst = 0;
    return 0;
  }
  int32_t need = 0;
  const int32_t counted = sized(nullptr, 0, &need, src, -1);
  if (dst == nullptr) {
    if (counted != 0) {
      errno = CRT_EILSEQ;
      return kFailed;
    }
    return static_cast<size_t>(need);
  }
  if (capacity == 0) return 0;
  int32_t written = 0;
  int32_t status = 0;
  if (static_cast<size_t>(need) < capacity) {
    // Everything before the end (or before illegal input) fits with its
    // terminator.
    status = sized(dst, need + 1, &written, src, -1);
  } else {
    // The destination fills (capacity <= need, so the scratch is bounded by
    // the text): convert into one element more and copy all but the
    // terminator.
    Out* scratch = static_cast<Out*>(malloc((capacity + 1) * sizeof(Out)));
    if (scratch == nullptr) {
      errno = CRT_ENOMEM;
      return kFailed;
    }
    const int32_t room = capacity >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(capacity) + 1;
    status = sized(scratch, room, &written, src, -1);
    memcpy(dst, scratch, static_cast<size_t>(written) * sizeof(Out));
    free(scratch);
    if (status == BTK_CONV_FULL) status = 0;
  }
  if (status != 0) {
    errno = CRT_EILSEQ;
    return kFailed;
  }
  return static_cast<size_t>(written);
}

}  // namespace

extern "C" size_t btk_cp_mbstowcs(char16_t* dst, const char* src, size_t capacity) {
  return c_manner(dst, src, capacity, btk_cp_mbs_to_wcs_str);
}

extern "C" size_t btk_cp_wcstombs(char* dst, const char16_t* src, size_t capacity) {
  return c_manner(dst, src, capacity, btk_cp_wcs_to_mbs_str);
}

extern "C" size_t btk_mbstowcs_native(char16_t* dst, const char* src, size_t capacity) {
  if (btk_unicode_state.utf8_locale) return btk_mbstowcs_utf8_entry(dst, src, capacity);
  return btk_cp_mbstowcs(dst, src, capacity);
}

extern "C" size_t btk_wcstombs_native(char* dst, const char16_t* src, size_t capacity) {
  if (btk_unicode_state.utf8_locale) return btk_wcstombs_utf8_entry(dst, src, capacity);
  return btk_cp_wcstombs(dst, src, capacity);
}
