// Record arrays: xarrays of records that own strings or other memory, with
// release and copy callbacks.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/ptrarray/ptrarray_internal.h"
#include "runtime/memory/xarray/xarray_access.h"

// Handles xarrays whose records lie inline and may own further memory, so a release callback gets
// each record's address before the record is dropped or overwritten. Freeing, deleting and
// resizing share one release loop, which takes the record size from the array header. The two
// array copies size the destination through the resize, which also releases its old records, and
// then have the copy callback fill each record. Argument checks come before the first release, so
// a refused call has released nothing.
extern "C" void* str_alloc_or_copy(const void* source, void* destination, int32_t length) {
  // A negative length is refused as well: it would be a huge copy.
  if (length > STR_ALLOC_MAX || length < 0) {
    xar_bad_argument("str_alloc_or_copy", "too big structure");
    return nullptr;
  }
  // memcpy must not get overlapping blocks, so identical addresses are refused; two nulls pass and
  // give a new block that is left unfilled.
  if (source != nullptr && source == destination) {
    xar_bad_argument("str_alloc_or_copy", "bad parametres: p_str_from or p_str_to");
    return nullptr;
  }
  if (destination == nullptr) destination = memmgr_getmem((uint32_t)length);
  if (destination != nullptr && source != nullptr) memcpy(destination, source, (size_t)length);
  return destination;
}

// Calls release for n records from index.
static void release_records(void* array, int32_t index, int32_t n, xar_release_fn release) {
  if (release == nullptr) return;
  char* data = xar_load(array);
  size_t size = xar_head(data)->elem_size;
  // The callback gets an address inside the array's block, so it may free what the record owns but
  // not the record itself.
  for (int32_t i = index; i < index + n; i++) release(data + (size_t)i * size);
}

extern "C" void xar_str_free(void* array, xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_str_free", "bad parameter: xar");
    return;
  }
  if (xar_load(array) == nullptr) return;
  release_records(array, 0, xar_count(array), release);
  xar_free(array);
}

extern "C" void xar_str_delete(void* array, int32_t index, int32_t n, xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_str_delete", "bad parameter: xar");
    return;
  }
  // As unsigned numbers, a negative index or count is far beyond the count;
  // 64 bits keep the sum from wrapping back into range.
  if ((uint64_t)(uint32_t)index + (uint32_t)n > (uint64_t)xar_count(array)) {
    xar_bad_argument("xar_str_delete", "bad parameters: idx or n_elems");
    return;
  }
  // An index equal to the count with n 0 passes the check above and ends here, before the array
  // header is read.
  if (n == 0) return;
  // Release comes first because the removal takes the records out of the array, and their pointers
  // would be lost.
  release_records(array, index, n, release);
  xar_remove(array, index, n);
}

extern "C" void xar_str_alloc_or_resize(void* array, int32_t count, int32_t record_size, int32_t step,
                                        xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_str_alloc_or_resize", "bad parameter: xar");
    return;
  }
  char* data = xar_load(array);
  if (data != nullptr) {
    xar_header* h = xar_checked(data, "xar_params");
    // The release loop steps by the size stored in the header, so an existing array keeps its
    // record size for life.
    if (h->elem_size != record_size) {
      xar_bad_argument("xar_str_alloc_or_resize", "inconsistent size: old (%d) != request (%d) - SERIOUS ERROR.",
                       (int)h->elem_size, (int)record_size);
      return;
    }
    // Every old record is released, including those below the new count, so kept records need
    // refilling afterwards.
    release_records(array, 0, h->count, release);
  }
  xar_alloc_or_resize(array, count, record_size, step);
}

// Copies every record of the sized destination from the source records.
static void copy_records(const char* source, void* destination, xar_copy_fn copy) {
  if (copy == nullptr) return;
  char* data = xar_load(destination);
  int32_t n = xar_count(destination);
  // An empty destination may have no data block, so the header is read only when there are
  // records.
  size_t size = n > 0 ? xar_head(data)->elem_size : 0;
  for (int32_t i = 0; i < n; i++) copy(source + (size_t)i * size, data + (size_t)i * size);
}

extern "C" void* xar_str_copy(const void* source, void* destination, xar_release_fn release, xar_copy_fn copy) {
  if (source == nullptr || destination == nullptr || source == destination) {
    xar_bad_argument("xar_str_copy", "bad parameters");
    return nullptr;
  }
  const char* from = xar_load(source);
  if (from == nullptr) return nullptr;
  // Two different variables can hold the same array; releasing the destination's records would
  // then destroy the source before it is copied.
  if (from == xar_load(destination)) {
    xar_bad_argument("xar_str_copy", "bad parameters");
    return nullptr;
  }
  xar_header* h = xar_checked(from, "xar_params");
  xar_str_alloc_or_resize(destination, h->count, h->elem_size, h->step, release);
  // A differing count means the resize did not take effect, and copying is skipped because the
  // loop runs over the destination's count.
  if (xar_count(destination) != h->count) return xar_load(destination);
  copy_records(from, destination, copy);
  return xar_load(destination);
}

extern "C" void* array_to_xar_str_copy(const void* source, void* destination, int32_t count, int32_t record_size,
                                       int32_t step, xar_release_fn release, xar_copy_fn copy) {
  if (destination == nullptr || (source != nullptr && source == xar_load(destination)) ||
      (count > 0 && source == nullptr) || count < 0 || record_size <= 0 || step < 0) {
    xar_bad_argument("array_to_xar_str_copy", "bad parameters");
    return nullptr;
  }
  // Only a count of 0 gets here with a null source; the destination is left as it is, not emptied.
  if (source == nullptr) return nullptr;
  xar_str_alloc_or_resize(destination, count, record_size, step, release);
  if (xar_count(destination) != count) return xar_load(destination);
  copy_records(static_cast<const char*>(source), destination, copy);
  return xar_load(destination);
}
