// The growable array (xarray): fixed-size elements in one memory-manager
// block. The caller holds a pointer to element 0; an 8-byte header sits just
// before it. A null pointer is an empty array. Operations that may move the
// array take the address of the caller's pointer ("array" below: a T**
// passed as void*). Capacity beyond the elements is always zero.
//
// The huge array (harray) is an xarray of pointers to chunk xarrays of at
// most XAR_CHUNK_BYTES bytes each.
#pragma once
#include <stdint.h>
#include <string.h>

#include "runtime/memory/memmgr/memmgr_clump.h"

struct xar_header {
  int32_t count;
  uint16_t elem_size;
  uint8_t step;  // 0-127: elements added at a growth; 128-137: geometric
  char mark;     // 'I'
};
static_assert(sizeof(xar_header) == 8, "xarray header is 8 bytes");

#define XAR_MARK 'I'
// Bytes of elements in one harray chunk, and the size from which the
// large-array decision is taken.
#define XAR_CHUNK_BYTES 4095984
#define XAR_LARGE_BYTES 4096000
#define XAR_MAX_COUNT 0x40000000

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*xar_ptr_compare_fn)(const void* a, const void* b, void* data);

void* xar_alloc(clump* owner, int32_t count, int32_t elem_size, int32_t step);
void* xar_alloc_global(int32_t count, int32_t elem_size, int32_t step);
void xar_free(void* array);
int32_t xar_count(const void* array);
void* xar_last(const void* array);
// Each output is optional; max_chunk is XAR_CHUNK_BYTES / element size.
void xar_params(const void* array, int32_t* elem_size, int32_t* step, int32_t* count, int32_t* max_chunk);
void* xar_extend(void* array, int32_t n);
void xar_resize(void* array, int32_t count);
void* xar_shrink(void* array, int32_t n);
void* xar_insert(void* array, int32_t index, int32_t n, const void* source);
void* xar_remove(void* array, int32_t index, int32_t n);
void* xar_delete(void* array, int32_t index, int32_t n, void* destination);
void* xar_replicate(void* array, int32_t from, int32_t to);
// Appends n elements copied from source (zeroed when it is null) and gives
// the first of them, or null when the array cannot grow.
void* xar_append(void* array, int32_t n, const void* source);
// The part of xar_append_inline (below) that is not inline: growth, a
// pool-slot block, a source inside the array, and the reports.
void* xar_append_general(void* array, int32_t n, const void* source);
void xar_alloc_or_resize(void* array, int32_t count, int32_t elem_size, int32_t step);
void* xar_alloc_or_append(void* array, int32_t n, int32_t elem_size, int32_t step, const void* source);
void* xar_cpy(const void* array, void* copy);
// Returns the number of elements appended (the source's count).
int32_t xar_concat(void* array, const void* source);
int32_t xar_check_clean_tail(const void* array);
int32_t xar_max_count(int32_t elem_size);

// The harray: "array" is the address of the caller's chunk-list pointer.
void* har_alloc(clump* owner, int32_t elem_size, int32_t step);
void* har_alloc_global(int32_t elem_size, int32_t step);
void har_free(void* array);
int32_t har_count(const void* array);
void* har_access(const void* array, int32_t index, int32_t* chunk, int32_t* slot);
// Without a source: the first element added to the last chunk; with one:
// the number of bytes copied into the last chunk.
void* har_extend(void* array, int32_t n, const void* source);
void har_shrink(void* array, int32_t n);
void har_resize(void* array, int32_t count);
// A new xarray (global clump, the given step) of the n elements from index
// start; null when n exceeds one chunk, the slice does not lie in the array,
// or n and step are both 0.
void* har_slice_to_xarray(const void* array, int32_t start, int32_t n, int32_t step);

// Element-array primitives on a caller-owned buffer of sufficient capacity.
void* arr_insert(void* data, int32_t elem_size, int32_t* count, int32_t index, int32_t n, const void* source);
void* arr_delete(void* data, int32_t elem_size, int32_t* count, int32_t index, int32_t n, void* destination);

void swap_blocks(void* a, void* b, int32_t length);

#ifdef __cplusplus
}
#endif

// xar_count for the tree's own C++ callers, inline since walks ask for it
// at every step: a sound header gives its count with no call; a damaged
// one goes to xar_count and its report.
inline int32_t xar_count_inline(const void* array) {
  char* data = nullptr;
  if (array != nullptr) memcpy(&data, array, sizeof data);
  if (data == nullptr) return 0;
  const xar_header* h = (const xar_header*)(data - sizeof(xar_header));
  return h->mark == XAR_MARK ? h->count : xar_count(array);
}

// xar_append for the tree's own C++ callers, inline since it is called once
// per element in loops: when the block (not a pool slot) has room and the
// source lies outside it, the elements are copied in place and the count
// raised, with no call; all else goes to xar_append_general. xar_append is
// this same code out of line, for C callers and anyone who declares it.
inline void* xar_append_inline(void* array, int32_t n, const void* source) {
  char* data = nullptr;
  if (array != nullptr) memcpy(&data, array, sizeof data);
  if (n > 0 && data != nullptr) {
    xar_header* h = (xar_header*)(data - sizeof(xar_header));
    const unsigned char* block = (const unsigned char*)h;
    if (h->mark == XAR_MARK && block[-4] != MEMMGR_SLOT_TAG) {
      uint32_t size_word;
      memcpy(&size_word, block - 4, sizeof size_word);
      size_t capacity = (size_t)(size_word & ~MEMMGR_LONG_HEADER_BIT) - sizeof(xar_header);
      // A count read as unsigned: a damaged negative one cannot pass for room.
      size_t old_bytes = (size_t)(uint32_t)h->count * h->elem_size;
      size_t bytes = (size_t)n * h->elem_size;
      uintptr_t src = (uintptr_t)source, start = (uintptr_t)data;
      if ((src < start || src >= start + capacity) && old_bytes + bytes <= capacity) {
        char* first = data + old_bytes;
        if (source != nullptr) {
          if (bytes == 4) {
            memcpy(first, source, 4);
          } else if (bytes == 8) {
            memcpy(first, source, 8);
          } else {
            memcpy(first, source, bytes);
          }
        }
        h->count += n;
        return first;
      }
    }
  }
  return xar_append_general(array, n, source);
}
