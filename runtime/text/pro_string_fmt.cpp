// Formatting into new strings and onto the end of a string, whole whatever
// the length, and other small conveniences over new strings.
#include <stdarg.h>
#include <string.h>

#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The text in the thread's ring (whole: the ring grows to fit), or null.
char* format_to_ring(const char* format, va_list args) {
  if (format == nullptr) return nullptr;
  return pro_vsprintf(nullptr, format, args);
}

}  // namespace

// The whole text is formatted in the ring before the destination changes, so the destination may
// itself be an argument. A null or failing format leaves it unchanged and still returns it; only a
// null destination gives null.
extern "C" char* pro_str_append_fmt(char* destination, const char* format, ...) {
  if (destination == nullptr) return nullptr;
  va_list args;
  va_start(args, format);
  const char* text = format_to_ring(format, args);
  va_end(args);
  if (text != nullptr) strcat(destination, text);
  return destination;
}

extern "C" char* pro_string_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = format_to_ring(format, args);
  va_end(args);
  // Later formatting on the thread may reuse the ring, so the caller gets a heap copy to free.
  return text == nullptr ? nullptr : pro_strdup(text);
}

extern "C" char16_t* pro_wstring_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = format_to_ring(format, args);
  va_end(args);
  return text == nullptr ? nullptr : pro_mbs_to_new_wcs(text);
}

extern "C" char* pro_string_dup(const char* text) { return pro_strdup(text); }

extern "C" char16_t* pro_wstring_dup(const char16_t* text) { return pro_wcsdup(text); }

extern "C" char* pro_wstring_to_new_str(const char16_t* text) {
  // An empty text gives null, not an empty heap string.
  return text == nullptr || text[0] == 0 ? nullptr : pro_wcs_to_new_mbs(text);
}

extern "C" int32_t pro_wcs_int_list(char16_t* destination, const int32_t* ints) {
  if (destination == nullptr) return 0;
  destination[0] = 0;
  const int32_t count = ints == nullptr ? 0 : xar_count(&ints);
  size_t length = 0;
  for (int32_t i = 0; i < count; ++i) {
    char16_t item[24];
    // The separator is part of every item but the first, so n counts it: 1, 2, 3 gives running
    // lengths of 1, 4 and 7.
    const int32_t n = pro_swprintf(item, length == 0 ? "%d" : ", %d", ints[i]);
    if (n < 0) break;
    // The tail adds 5 units and a terminator, so the most ever written is 171 + 5 + 1 = 177 units.
    if (length + (size_t)n > 171) {
      pro_wcscpy(destination + length, u", ...");
      return 1;
    }
    pro_wcscpy(destination + length, item);
    length += (size_t)n;
  }
  return destination[0] != 0 ? 1 : 0;
}
