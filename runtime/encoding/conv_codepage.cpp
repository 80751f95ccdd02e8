// The code-page routines of the conversion table: UTF-16 <-> the native
// (emulated ANSI) code page, one character at a time through the code-page
// layer of the platform. In a UTF-8 locale they are the UTF-8 routines.
#include "emu/win32/codepage.h"
#include "runtime/encoding/btk_conv.h"
#include "runtime/encoding/unicode_state.h"
#include "runtime/memory/btk_alloc.h"

namespace {

bool utf8_locale() { return btk_unicode_state.utf8_locale != 0 || GetACP() == CP_UTF8; }

template <typename Char>
const Char* source_end(const Char* src, int32_t n) {
  const Char* p = src;
  if (n < 0) {
    while (*p != 0) ++p;
  } else {
    while (p - src < n && *p != 0) ++p;
  }
  return p;
}

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int32_t wcs_to_cp(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length) {
  if (length != nullptr) *length = 0;
  if (src == nullptr || src_length == 0 || *src == 0) {
    if (dst != nullptr && capacity != 0) *dst = 0;
    return 0;
  }
  if (dst != nullptr && capacity == 0) return BTK_CONV_NO_CAPACITY;
  const UINT cp = GetACP();
  const char16_t* end = source_end(src, src_length);
  int64_t written = 0;
  int32_t status = 0;
  for (const char16_t* p = src; p < end;) {
    int units = is_high(p[0]) && p + 1 < end && is_low(p[1]) ? 2 : 1;
    char bytes[8];
    BOOL lossy = FALSE;
    int n = (is_high(p[0]) && units == 1) || is_low(p[0])
                ? 0
                : WideCharToMultiByte(cp, 0, p, units, bytes, sizeof bytes, nullptr, &lossy);
    if (n <= 0 || lossy) {
      status = BTK_CONV_ILLEGAL;
      break;
    }
    if (dst != nullptr && capacity > 0 && written + n >= capacity) {
      status = BTK_CONV_FULL;
      break;
    }
    if (dst != nullptr)
      for (int i = 0; i < n; ++i) dst[written + i] = bytes[i];
    written += n;
    p += units;
  }
  if (dst != nullptr) dst[written] = 0;
  if (length != nullptr) *length = static_cast<int32_t>(written);
  return status;
}

int32_t cp_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length) {
  if (length != nullptr) *length = 0;
  if (src == nullptr || src_length == 0 || *src == 0) {
    if (dst != nullptr && capacity != 0) *dst = 0;
    return 0;
  }
  if (dst != nullptr && capacity == 0) return BTK_CONV_NO_CAPACITY;
  const UINT cp = GetACP();
  const char* end = source_end(src, src_length);
  int64_t written = 0;
  int32_t status = 0;
  for (const char* p = src; p < end;) {
    int bytes = IsDBCSLeadByteEx(cp, static_cast<BYTE>(*p)) ? 2 : 1;
    char16_t units[4];
    int n = p + bytes <= end ? MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, bytes, units, 4) : 0;
    if (n <= 0) {
      status = BTK_CONV_ILLEGAL;
      break;
    }
    if (dst != nullptr && capacity > 0 && written + n >= capacity) {
      status = BTK_CONV_FULL;
      break;
    }
    if (dst != nullptr)
      for (int i = 0; i < n; ++i) dst[written + i] = units[i];
    written += n;
    p += bytes;
  }
  if (dst != nullptr) dst[written] = 0;
  if (length != nullptr) *length = static_cast<int32_t>(written);
  return status;
}

template <typename In, typename Out, typename Sized>
int32_t convert_alloc(Out** result, int32_t* length, const In* src, int32_t src_length, Sized sized) {
  if (result == nullptr) return sized(nullptr, 0, length, src, src_length);
  if (length != nullptr) *length = 0;
  if (src == nullptr) {
    *result = nullptr;
    return 0;
  }
  int32_t count = 0;
  sized(nullptr, 0, &count, src, src_length);
  Out* text = static_cast<Out*>(memmgr_malloc((static_cast<size_t>(count) + 1) * sizeof(Out)));
  if (text == nullptr) {
    *result = static_cast<Out*>(memmgr_malloc(sizeof(Out)));
    if (*result != nullptr) **result = 0;
    return BTK_CONV_NO_MEMORY;
  }
  int32_t written = 0;
  int32_t status = sized(text, count + 1, &written, src, src_length);
  *result = text;
  if (length != nullptr) *length = written;
  return status == BTK_CONV_FULL ? 0 : status;
}

}  // namespace

extern "C" int32_t btk_cp_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length) {
  if (utf8_locale()) return btk_utf16_to_utf8_str(dst, capacity, length, src, src_length);
  return wcs_to_cp(dst, capacity, length, src, src_length);
}

extern "C" int32_t btk_cp_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                     int32_t src_length) {
  if (utf8_locale()) return btk_utf8_to_utf16_str(dst, capacity, length, src, src_length);
  return cp_to_wcs(dst, capacity, length, src, src_length);
}

extern "C" int32_t btk_cp_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length) {
  if (utf8_locale()) return btk_wcs_to_mbs_alloc(result, length, src, src_length);
  return convert_alloc(result, length, src, src_length, wcs_to_cp);
}

extern "C" int32_t btk_cp_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length) {
  if (utf8_locale()) return btk_mbs_to_wcs_alloc(result, length, src, src_length);
  return convert_alloc(result, length, src, src_length, cp_to_wcs);
}
