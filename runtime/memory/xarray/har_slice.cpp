// A slice of a huge array copied into a new xarray; the slice may run from
// one chunk into the next.
#include "runtime/memory/xarray/xarray_access.h"

extern "C" void* har_slice_to_xarray(const void* array, int32_t start, int32_t n, int32_t step) {
  char** list = reinterpret_cast<char**>(xar_load(array));
  if (list == nullptr || list[0] == nullptr || n < 0 || (n == 0 && step == 0)) return nullptr;
  int32_t size = xar_checked(list[0], "har_slice_to_xarray")->elem_size;
  int32_t count = har_count(array);
  // The whole slice must lie in the array: a start inside it with n running
  // past the end would read beyond the last chunk.
  if (n > xar_max_count(size) || start < 0 || start >= count || (int64_t)start + n > count) return nullptr;
  char* made = static_cast<char*>(xar_alloc_global(n, size, step));
  if (made == nullptr) return nullptr;
  int32_t done = 0;
  while (done < n) {
    int32_t chunk, slot;
    const char* from = static_cast<const char*>(har_access(array, start + done, &chunk, &slot));
    int32_t run = xar_count(&list[chunk]) - slot;
    if (run > n - done) run = n - done;
    memcpy(made + (size_t)done * size, from, (size_t)run * size);
    done += run;
  }
  return made;
}
