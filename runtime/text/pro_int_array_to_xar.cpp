// A C array of ints copied into a new growable array.
#include <string.h>

#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t** pro_int_array_to_xar(const int32_t* values, int32_t n, int32_t** result, int32_t* count) {
  if (count != nullptr) *count = n;
  if (result == nullptr) return nullptr;
  *result = nullptr;
  if (n <= 0 || values == nullptr) return result;
  int32_t* array = static_cast<int32_t*>(xar_alloc_global(n, (int32_t)sizeof(int32_t), 1));
  if (array != nullptr) memcpy(array, values, (size_t)n * sizeof(int32_t));
  *result = array;
  return result;
}
