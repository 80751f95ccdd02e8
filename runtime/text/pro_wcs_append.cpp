// Strings held through a pointer, replaced or extended by new heap strings,
// and appends of narrow text to wide strings.
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

// The new string is complete before the old one is freed: the text may lie
// inside the old string, and a failed allocation must leave it in place.
template <typename T>
T* append_new(T** slot, const T* tail) {
  if (slot == nullptr || tail == nullptr) return nullptr;
  const size_t head = *slot == nullptr ? 0 : length_of(*slot);
  const size_t rest = length_of(tail);
  T* joined = heap_elements<T>(head + rest + 1);
  if (joined == nullptr) return nullptr;
  if (head > 0) memcpy(joined, *slot, head * sizeof(T));
  memcpy(joined + head, tail, rest * sizeof(T));
  joined[head + rest] = 0;
  memmgr_freemem(*slot);
  *slot = joined;
  return joined;
}

}  // namespace

extern "C" char16_t* pro_wcs_set(char16_t** slot, const char16_t* text) {
  if (slot == nullptr) return nullptr;
  char16_t* copy = nullptr;
  if (text != nullptr) {
    copy = pro_text::heap_copy(text, length_of(text));
    if (copy == nullptr) return nullptr;
  }
  memmgr_freemem(*slot);
  *slot = copy;
  return copy;
}

extern "C" char16_t* pro_wcs_append_new(char16_t** slot, const char16_t* tail) { return append_new(slot, tail); }

extern "C" char* pro_str_append_new(char** slot, const char* tail) { return append_new(slot, tail); }

extern "C" char16_t* pro_wcscat_mbs(char16_t* destination, const char* tail) {
  if (destination == nullptr) return nullptr;
  if (tail == nullptr) return destination;
  pro_text::WideOfNarrow wide(tail);
  if (wide.get() != nullptr) pro_wcscat(destination, wide.get());
  return destination;
}

extern "C" char16_t* pro_wcsncat_mbs(char16_t* destination, const char* tail, size_t n) {
  if (destination == nullptr) return nullptr;
  if (tail == nullptr) return destination;
  pro_text::WideOfNarrow wide(tail);
  if (wide.get() != nullptr) pro_wcsncat(destination, wide.get(), n);
  return destination;
}
