// The lookup of a value by its name in a host array of named values.
#include <string.h>

#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_local_api.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr int32_t kBadInputs = -2;
constexpr int32_t kNotFound = -4;
constexpr size_t kNameUnits = 32;

}  // namespace

extern "C" int32_t ProNamedvalueFind(const tk_named_value* array, const char16_t* name, void* out) {
  int32_t n = 0;
  if (ProArraySizeGet(array, &n) != 0 || name == nullptr || out == nullptr) return kBadInputs;
  for (int32_t i = 0; i < n; ++i)
    // An element's name has no room beyond its 32 units: never read past them.
    if (pro_wcsncmp(array[i].name, name, kNameUnits) == 0) {
      memcpy(out, array[i].value, sizeof array[i].value);
      return 0;
    }
  return kNotFound;
}
