// Content hints attached to a handle.
#include "runtime/fileaccess/pfa.h"

// Least form: no handle carries hints yet.
extern "C" int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                                         const char16_t** category, int32_t* count, void** properties) {
  if (!pfa_is_valid(h) || model_name == nullptr || dependency == nullptr || flags == nullptr) {
    return PFA_E_INVALID_INPUT;
  }
  *model_name = nullptr;
  *dependency = 0;
  *flags = 0;
  if (category != nullptr) *category = nullptr;
  if (count != nullptr) *count = 0;
  if (properties != nullptr) *properties = nullptr;
  return PFA_E_NOT_FOUND;
}
