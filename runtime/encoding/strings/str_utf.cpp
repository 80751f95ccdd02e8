// Whole-string conversions between UTF-16 and UTF-8.
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

// Converts between UTF-16 and UTF-8 through the shared walk, with two functions for each
// direction. Those with a status pointer do the work and store the result there as well as
// returning it, so the pointer must not be null. The others call them with a local status, for
// callers that need just the return value.
extern "C" int32_t btk_utf16_to_utf8_status(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                            int32_t src_length, int32_t* status) {
  return *status = sized<Utf16ToUtf8>(dst, capacity, length, src, src_length, status);
}

extern "C" int32_t btk_utf8_to_utf16_status(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                            int32_t src_length, int32_t* status) {
  // The pointer doubles as the walk's state argument; the steps of Utf8ToUtf16 leave that
  // parameter unnamed and so do not read the value it holds on entry.
  return *status = sized<Utf8ToUtf16>(dst, capacity, length, src, src_length, status);
}

extern "C" int32_t btk_utf16_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                         int32_t src_length) {
  int32_t status = 0;
  return btk_utf16_to_utf8_status(dst, capacity, length, src, src_length, &status);
}

extern "C" int32_t btk_utf8_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  int32_t status = 0;
  return btk_utf8_to_utf16_status(dst, capacity, length, src, src_length, &status);
}
