// Counting the fields of a text and splitting it at a separator, for narrow
// and wide text alike.
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

// A trailing separator starts no further field.
template <typename T>
int32_t count_fields(const T* text, T separator) {
  if (text == nullptr) return 0;
  // The count is 64 bits wide so that it cannot wrap on a huge text; the return clamps it to
  // INT32_MAX.
  int64_t count = 1;
  const T* p = text;
  for (; *p != 0; ++p)
    if (*p == separator) ++count;
  // "a,b" and "a,b," both give 2, and "," gives 1. An empty text has no last element to look at
  // and keeps its count of 1.
  if (p != text && p[-1] == separator) --count;
  return count > INT32_MAX ? INT32_MAX : (int32_t)count;
}

// Null fields asks for the count alone. A null text returns 0 without touching *fields, so the
// caller should set it to null beforehand if split_free is to follow.
template <typename T>
int32_t split(const T* text, T separator, T*** fields) {
  const int32_t count = count_fields(text, separator);
  if (count == 0 || fields == nullptr) return count;
  // One copy holds the text of all fields, and the array only points into it. The caller's text
  // stays unchanged.
  T* copy = pro_text::heap_copy(text, length_of(text));
  T** array = copy == nullptr ? nullptr : heap_elements<T*>((size_t)count);
  if (array == nullptr) {
    memmgr_freemem(copy);
    *fields = nullptr;
    return 0;
  }
  T* p = copy;
  for (int32_t i = 0; i < count; ++i) {
    array[i] = p;
    while (*p != 0 && *p != separator) ++p;
    // Overwriting the separator ends this field and puts p on the next: in "a,b" the second field
    // starts at offset 2.
    if (*p == separator) *p++ = 0;
  }
  *fields = array;
  return count;
}

template <typename T>
void split_free(T*** fields) {
  if (fields == nullptr || *fields == nullptr) return;
  // The first field is also the start of the shared copy, so entry 0 must not be changed by the
  // caller. It has to be read before the array is freed.
  memmgr_freemem((*fields)[0]);
  memmgr_freemem(*fields);
  *fields = nullptr;
}

}  // namespace

extern "C" int32_t pro_str_count_fields(const char* text, char separator) { return count_fields(text, separator); }

extern "C" int32_t pro_wcs_count_fields(const char16_t* text, char16_t separator) {
  return count_fields(text, separator);
}

extern "C" int32_t pro_str_split(const char* text, char separator, char*** fields) {
  return split(text, separator, fields);
}

extern "C" int32_t pro_wcs_split(const char16_t* text, char16_t separator, char16_t*** fields) {
  return split(text, separator, fields);
}

extern "C" void pro_str_split_free(char*** fields) { split_free(fields); }

extern "C" void pro_wcs_split_free(char16_t*** fields) { split_free(fields); }
