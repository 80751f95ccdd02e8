// Copies of narrow and wide strings on the heap, in a memory zone or in a
// clump, whole or cut to a size.
#include "runtime/memory/memmgr/pool.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_copy;
using pro_text::length_of;

namespace pro_text {
void* (*heap_getmem)(uint32_t bytes) = memmgr_getmem;
}  // namespace pro_text

namespace {

// Copies n elements and a terminator into a block from `get`.
template <typename T, typename Get>
T* copy_into(const T* text, Get get) {
  if (text == nullptr) return nullptr;
  const size_t n = length_of(text);
  if (n >= MEMMGR_MAX_BLOCK / sizeof(T)) return nullptr;
  T* copy = static_cast<T*>(get((uint32_t)((n + 1) * sizeof(T))));
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, n * sizeof(T));
  copy[n] = 0;
  return copy;
}

// The length of the text when it is below n, else n (reads at most n
// elements).
template <typename T>
size_t length_below(const T* text, size_t n) {
  size_t i = 0;
  while (i < n && text[i] != 0) ++i;
  return i;
}

template <typename T>
T* copy_cut(const T* text, int32_t n) {
  if (text == nullptr || n < 1) return nullptr;
  const size_t length = length_below(text, (size_t)n);
  // A text shorter than n is copied whole; else the first n - 1 elements.
  return heap_copy(text, length < (size_t)n ? length : (size_t)n - 1);
}

}  // namespace

extern "C" char* pro_strdup(const char* text) { return text == nullptr ? nullptr : heap_copy(text, length_of(text)); }

extern "C" char16_t* pro_wcsdup(const char16_t* text) {
  return text == nullptr ? nullptr : heap_copy(text, length_of(text));
}

extern "C" char* pro_strdup_pool(mem_zone* zone, const char* text) {
  if (zone == nullptr) return nullptr;
  return copy_into(text, [zone](uint32_t bytes) { return mem_zone_getmem(zone, bytes); });
}

extern "C" char16_t* pro_wcsdup_pool(mem_zone* zone, const char16_t* text) {
  if (zone == nullptr) return nullptr;
  return copy_into(text, [zone](uint32_t bytes) { return mem_zone_getmem(zone, bytes); });
}

extern "C" char* pro_strdup_clump(clump* owner, const char* text) {
  return copy_into(text, [owner](uint32_t bytes) { return memmgr_getmem_in_clump(owner, bytes); });
}

extern "C" char* pro_strndup(const char* text, int32_t n) { return copy_cut(text, n); }

extern "C" char16_t* pro_wcsndup(const char16_t* text, int32_t n) { return copy_cut(text, n); }
