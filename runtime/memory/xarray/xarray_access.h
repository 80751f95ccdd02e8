// Raw access to an xarray's header and element-0 pointer, its capacity and
// its failure paths: for the xarray and harray operations and the array
// services built on them (pointer arrays, sets, sorts, searches).
#pragma once
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

// The caller's element-0 pointer, read and written as raw bytes since the
// caller's pointer may have any object pointer type.
static inline char* xar_load(const void* array) {
  char* data = nullptr;
  if (array != nullptr) memcpy(&data, array, sizeof data);
  return data;
}
static inline void xar_store(void* array, const void* data) { memcpy(array, &data, sizeof data); }

static inline xar_header* xar_head(const char* data) { return (xar_header*)(data - sizeof(xar_header)); }

#ifdef __cplusplus
extern "C" {
#endif

// Stops with "invalid xar" reported under the name.
[[noreturn]] void xar_invalid(const char* name);

// The out-of-memory continuation of the array operations: "%s:  %s\n" with
// the name and text, then the trap raise; gives null.
void* xar_out_of_memory(const char* name, const char* text);

// Settles the large-array decision on first need.
void xar_settle_large_decision(void);
// -1 until first needed, then 0 (large arrays expected) or 1.
extern int32_t xar_large_array_decision;

#ifdef __cplusplus
}
#endif

// Bytes of element room in the array's block. A plain block's size word
// sits just before the header; a pool slot's size is its pool's.
static inline int32_t xar_capacity(const char* data) {
  const char* block = data - sizeof(xar_header);
  uint32_t word = ((const uint32_t*)block)[-1];
  if ((unsigned char)block[-4] == MEMMGR_SLOT_TAG) word = (uint32_t)memmgr_block_size(block);
  return (int32_t)(word & ~MEMMGR_LONG_HEADER_BIT) - (int32_t)sizeof(xar_header);
}

// The header of a non-null array; a bad mark stops with "invalid xar"
// reported under the given name.
static inline xar_header* xar_checked(const char* data, const char* name) {
  xar_header* h = xar_head(data);
  if (h->mark != XAR_MARK) xar_invalid(name);
  return h;
}
