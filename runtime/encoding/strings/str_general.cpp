// The general narrow/wide conversions: thin fronts over the UTF-8
// conversions in "Unicode" mode, the routing by session language in
// "Legacy" mode.
#include "runtime/encoding/strings/str_general.h"

#include <string.h>

#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

// No bound on either side: the caller sized the destination for the whole
// text, and the source ends at its terminator.
constexpr int32_t kUnbounded = 0x7FFFFFFF;

// What one source element may become at most in the legacy routes: a unit
// may take four bytes in a code page such as 54936, and wstostr announces
// that much room to the Windows conversion.
constexpr int64_t kUnitsPerByte = 1;
constexpr int64_t kBytesPerUnit = 4;

template <typename Char>
size_t length_of(const Char* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// A legacy route into the caller's destination of `capacity` elements:
// directly when its worst case fits, else through a scratch buffer of the
// worst case. Text that does not fit leaves an empty string (the legacy
// encodings give no safe place to cut) and null.
template <typename Out, typename In, typename Route>
Out* legacy_sized(Out* destination, int32_t capacity, const In* source, int64_t per_element, Route route) {
  const int64_t worst = static_cast<int64_t>(length_of(source)) * per_element + 1;
  if (worst <= capacity) return route(destination, source);
  destination[0] = 0;
  Out* scratch = static_cast<Out*>(btk_malloc(static_cast<size_t>(worst) * sizeof(Out)));
  if (scratch == nullptr) return nullptr;
  route(scratch, source);
  const size_t produced = length_of(scratch);
  Out* result = nullptr;
  if (produced < static_cast<size_t>(capacity)) {
    memcpy(destination, scratch, (produced + 1) * sizeof(Out));
    result = destination;
  }
  btk_free(scratch);
  return result;
}

}  // namespace

extern "C" char16_t* btk_str_to_wstr(char16_t* destination, const char* source) {
  if (!btk_running_mode_is_legacy())
    return btk_utf8_to_utf16_str(destination, kUnbounded, nullptr, source, kUnbounded) == E_OK ? destination : nullptr;
  return strtows(destination, source);
}

extern "C" char* btk_wstr_to_str(char* destination, const char16_t* source) {
  if (!btk_running_mode_is_legacy())
    return btk_utf16_to_utf8_str(destination, kUnbounded, nullptr, source, kUnbounded) == E_OK ? destination : nullptr;
  return btk_wstr_to_str_target(destination, source, 0);
}

extern "C" char* btk_wstr_to_str_target(char* destination, const char16_t* source, int32_t target) {
  if (btk_running_mode_is_legacy()) return wstostr(destination, source, target);
  const int32_t status = target == 1
                             ? btk_wcs_to_native_mbs(destination, kUnbounded, nullptr, source, kUnbounded, 0, nullptr)
                             : btk_utf16_to_utf8_str(destination, kUnbounded, nullptr, source, kUnbounded);
  return status == E_OK ? destination : nullptr;
}

extern "C" char16_t* btk_str_to_wstr_sized(char16_t* destination, int32_t capacity, const char* source) {
  if (destination == nullptr || capacity <= 0) return nullptr;
  if (!btk_running_mode_is_legacy())
    return btk_utf8_to_utf16_str(destination, capacity, nullptr, source, kUnbounded) == E_OK ? destination : nullptr;
  if (source == nullptr) {
    destination[0] = 0;
    return destination;
  }
  return legacy_sized(destination, capacity, source, kUnitsPerByte, strtows);
}

extern "C" char* btk_wstr_to_str_sized(char* destination, int32_t capacity, const char16_t* source) {
  if (destination == nullptr || capacity <= 0) return nullptr;
  if (!btk_running_mode_is_legacy())
    return btk_utf16_to_utf8_str(destination, capacity, nullptr, source, kUnbounded) == E_OK ? destination : nullptr;
  if (source == nullptr) {
    destination[0] = '\0';
    return destination;
  }
  return legacy_sized(destination, capacity, source, kBytesPerUnit, wstostr_default);
}
