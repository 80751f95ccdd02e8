// String xarrays filled with converted copies: narrow strings appended as
// wide ones and wide ones as narrow. The conversions belong to the text
// layer above this one and are reached through the base's services table.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/ptrarray/tk_wide_text.h"

namespace {

// Appends the converted copy of each string (null for null, and null where
// a conversion fails, as the converters give it). 1 when every string came
// through; 0 when one did not or memory ran out for the array.
template <typename From, typename Convert>
int32_t append_converted(const From* const* strings, int32_t n, void* set, Convert convert) {
  if (set == nullptr || n < 0 || (n > 0 && strings == nullptr)) return 0;
  int32_t whole = 1;
  for (int32_t i = 0; i < n; i++) {
    void* item = strings[i] != nullptr ? convert(strings[i]) : nullptr;
    if (strings[i] != nullptr && item == nullptr) whole = 0;
    if (xar_alloc_or_append(set, 1, sizeof(void*), 1, &item) == nullptr) {
      memmgr_freemem(item);
      return 0;
    }
  }
  return whole;
}

}  // namespace

extern "C" int32_t xar_append_mbs_as_wcs(const char* const* strings, int32_t n, void* set) {
  return append_converted(strings, n, set, [](const char* s) -> void* { return tk_mbs_to_new_wcs(s); });
}

extern "C" int32_t xar_append_wcs_as_mbs(const char16_t* const* strings, int32_t n, void* set) {
  return append_converted(strings, n, set, [](const char16_t* s) -> void* { return tk_wcs_to_new_mbs(s); });
}
