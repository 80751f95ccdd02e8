// Conversions and an append into buffers of a given size, and the
// containment test of wide texts: none writes at or past the size.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::length_of;

namespace {

// The converted text (in a work buffer of the list buffers' size) copied
// into the destination when it fits there; else "".
template <typename From, typename To, typename Convert>
int32_t convert_bounded(const From* text, int32_t size, To* destination, Convert convert) {
  if (destination == nullptr || size < 1) return 1;
  destination[0] = 0;
  if (text == nullptr) return 1;
  To work[PRO_STRING_LIST_LINE];
  if (convert(work, PRO_STRING_LIST_LINE, text) == nullptr) return 1;
  const size_t length = length_of(work);
  if (length >= (size_t)size) return 1;
  memcpy(destination, work, (length + 1) * sizeof(To));
  return 0;
}

}  // namespace

extern "C" int32_t pro_wcs_to_str_bounded(const char16_t* text, int32_t size, char* destination) {
  return convert_bounded(text, size, destination, btk_wstr_to_str_sized);
}

extern "C" int32_t pro_str_to_wcs_bounded(const char* text, int32_t size, char16_t* destination) {
  return convert_bounded(text, size, destination, btk_str_to_wstr_sized);
}

extern "C" int32_t pro_wcscat_bounded(char16_t* destination, const char16_t* tail, int32_t size) {
  if (destination == nullptr || size < 1) return 1;
  if (tail == nullptr) tail = u"";
  // The destination's length, looked for only inside the size.
  size_t length = 0;
  while (length < (size_t)size && destination[length] != 0) ++length;
  if (length >= (size_t)size) {
    destination[size - 1] = 0;
    return 1;
  }
  const size_t tail_length = length_of(tail);
  if (length + tail_length + 1 <= (size_t)size) {
    memmove(destination + length, tail, (tail_length + 1) * sizeof(char16_t));
    return 0;
  }
  memmove(destination + length, tail, ((size_t)size - length - 1) * sizeof(char16_t));
  destination[size - 1] = 0;
  return 1;
}

extern "C" int32_t pro_wcs_contains(const char16_t* text, const char16_t* pattern) {
  if (text == nullptr || pattern == nullptr) return 0;
  const size_t text_length = length_of(text);
  const size_t pattern_length = length_of(pattern);
  for (size_t i = 0; i < text_length; ++i) {
    const size_t left = text_length - i;
    if (pro_wcsncmp(text + i, pattern, pattern_length < left ? pattern_length : left) == 0) return 1;
  }
  return 0;
}
