// Environment lookups into counted strings, and the field cuts of a counted
// string, for the base library's callers.
#include <string.h>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/platform/baselib_host.h"

extern "C" bool btkstr_getenv(const char* name, btkString* value) {
  if (name == nullptr || value == nullptr) return false;
  char* found = nullptr;
  // The machine type may be overridden as a whole by "ALT_PMT".
  if (strcmp(name, "PRO_MACHINE_TYPE") == 0 && btk_get_env_var("ALT_PMT", &found)) {
    value->SetText(found);
    return true;
  }
  if (!btk_get_env_var(name, &found)) return false;
  value->SetText(found);
  return true;
}

extern "C" btkString* btk_string_fields(const btkString* source, btkString* out, int32_t first, int32_t count,
                                        const char* separator, int32_t flags) {
  if (source == nullptr || out == nullptr) return out;
  source->GetFields(*out, first, count, separator, flags);
  return out;
}

extern "C" btkString* btk_string_field(const btkString* source, btkString* out, int32_t field, const char* separator,
                                       int32_t flags) {
  if (source == nullptr || out == nullptr) return out;
  source->GetField(*out, field, separator, flags);
  return out;
}
