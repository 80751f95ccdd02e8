// Queries of an array: count, last element, parameters, the clean tail.
#include "runtime/memory/xarray/xarray_access.h"

extern "C" int32_t xar_count(const void* array) {
  const char* data = xar_load(array);
  if (data == nullptr) return 0;
  return xar_checked(data, "xar_count")->count;
}

// Null means either a null array or one with no elements.
extern "C" void* xar_last(const void* array) {
  char* data = xar_load(array);
  if (data == nullptr) return nullptr;
  xar_header* h = xar_checked(data, "xar_last");
  if (h->count == 0) return nullptr;
  return data + (size_t)(h->count - 1) * h->elem_size;
}

// The division rounds down, so a chunk holds whole elements only: size 10 gives 409598.
extern "C" int32_t xar_max_count(int32_t elem_size) {
  // No element fits when the size is not positive.
  return elem_size > 0 ? XAR_CHUNK_BYTES / elem_size : 0;
}

extern "C" void xar_params(const void* array, int32_t* elem_size, int32_t* step, int32_t* count, int32_t* max_chunk) {
  const char* data = xar_load(array);
  int32_t size = 0, grow = 0, n = 0;
  if (data != nullptr) {
    xar_header* h = xar_checked(data, "xar_params");
    size = h->elem_size;
    grow = h->step;
    n = h->count;
  }
  if (elem_size != nullptr) *elem_size = size;
  if (step != nullptr) *step = grow;
  if (count != nullptr) *count = n;
  // A null array leaves size at 0, for which xar_max_count gives 0 instead of dividing.
  if (max_chunk != nullptr) *max_chunk = xar_max_count(size);
}

// Gives 0 for a clean tail, 1 for a nonzero byte or an unsound header. The mark is tested here
// because xar_checked would stop the program instead of giving a result.
extern "C" int32_t xar_check_clean_tail(const void* array) {
  if (array == nullptr) return 1;
  const char* data = xar_load(array);
  if (data == nullptr) return 0;
  const xar_header* h = xar_head(data);
  if (h->mark != XAR_MARK) return 1;
  int64_t used = (int64_t)h->count * h->elem_size;
  int32_t capacity = xar_capacity(data);
  if (h->count < 0 || capacity < used) return 1;
  // With 3 elements of 4 bytes and a capacity of 24, bytes 12 to 23 are read.
  for (int64_t i = used; i < capacity; i++)
    if (data[i] != 0) return 1;
  return 0;
}
