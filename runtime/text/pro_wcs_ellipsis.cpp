// Marking a cut wide text with dots, at its end in place, or at its start
// in a destination of a given size.
#include <string.h>

#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::length_of;

extern "C" char16_t* pro_wcs_ellipsis_end(char16_t* text) {
  if (text == nullptr) return nullptr;
  const size_t length = length_of(text);
  for (size_t i = length > 3 ? length - 3 : 0; i < length; ++i) text[i] = u'.';
  return text;
}

extern "C" int32_t pro_wcs_ellipsis_start(const char16_t* text, char16_t* destination, int32_t size) {
  if (text == nullptr || destination == nullptr || size < 1) return 0;
  const size_t length = length_of(text);
  if (length < (size_t)size) {
    memmove(destination, text, (length + 1) * sizeof(char16_t));
    return (int32_t)length;
  }
  // size - 1 units in all: the dots, then as many units of the text's end
  // as are left.
  const size_t units = (size_t)size - 1;
  const size_t dots = units < 3 ? units : 3;
  const size_t kept = units - dots;
  memmove(destination + dots, text + length - kept, kept * sizeof(char16_t));
  for (size_t i = 0; i < dots; ++i) destination[i] = u'.';
  destination[units] = 0;
  return (int32_t)units;
}
