// Insertion into and removal from a caller-owned element buffer.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

#include <string.h>

// Opens and closes gaps in a plain array whose buffer and count belong to the caller. Nothing is
// allocated here, so before an insertion the buffer must already have room for count + n elements.
// Both operations check their arguments first, shift the tail with memmove, update *count and
// return the address of element index.
static bool inside(const char* p, const char* start, const char* end) { return p >= start && p < end; }

extern "C" void* arr_insert(void* data, int32_t elem_size, int32_t* count, int32_t index, int32_t n,
                            const void* source) {
  if (*count < 0 || index < 0 || index > *count || n < 0) memmgr_fatal("arr_insert", "wrong call.");
  char* base = static_cast<char*>(data);
  size_t size = (size_t)elem_size;
  char* at = base + (size_t)index * size;
  if (n == 0) return at;
  const char* src = static_cast<const char*>(source);
  const char* end = base + ((size_t)*count + (size_t)n) * size;
  // A source inside the tail would be shifted before it is read, so it is refused.
  if (src != nullptr && inside(src, at, end)) memmgr_fatal("arr_insert", "bad data pointer.");
  // With count 4, index 1 and n 2, elements 1 to 3 move to 3 to 5.
  memmove(at + (size_t)n * size, at, (size_t)(*count - index) * size);
  *count += n;
  // A source just before the gap may reach into it: memmove copes.
  if (src != nullptr)
    memmove(at, src, (size_t)n * size);
  else
    memset(at, 0, (size_t)n * size);
  return at;
}

extern "C" void* arr_delete(void* data, int32_t elem_size, int32_t* count, int32_t index, int32_t n,
                            void* destination) {
  if (*count < 0 || index < 0 || index > *count || n < 0 || (int64_t)index + n > *count)
    memmgr_fatal("arr_delete", "wrong call.");
  char* base = static_cast<char*>(data);
  size_t size = (size_t)elem_size;
  char* at = base + (size_t)index * size;
  if (n == 0) return at;
  char* dst = static_cast<char*>(destination);
  const char* end = base + (size_t)*count * size;
  if (dst != nullptr && inside(dst, at, end)) memmgr_fatal("arr_delete", " bad data pointer.");
  // The removed elements are saved before the tail closes over them.
  if (dst != nullptr) memmove(dst, at, (size_t)n * size);
  memmove(at, at + (size_t)n * size, (size_t)(*count - index - n) * size);
  *count -= n;
  return at;
}
