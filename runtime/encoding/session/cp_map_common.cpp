// What both stages of the map building share: the sort orders, the
// arrays, one code point's bytes, and building and freeing all maps.
#include <string.h>

#include "runtime/encoding/session/cp_map_build_internal.h"
#include "runtime/encoding/utf/utf_rules.h"
#include "runtime/platform/baselib/btk_malloc.h"

namespace {

// Supplies what both measuring stages lean on: qsort comparisons, zeroed arrays and the conversion
// of one code point to bytes. A build releases the old maps, runs the native stage and then the
// legacy stage, which starts from the native result. All results sit in btk_unicode_state, where
// the legacy code-page pointers may be aliases of the plain ones.
const btk_mbcs_map_entry& mb(const void* p) { return *static_cast<const btk_mbcs_map_entry*>(p); }
const btk_wc_map_entry& wc(const void* p) { return *static_cast<const btk_wc_map_entry*>(p); }

template <typename T>
int three_way(T a, T b) {
  return (a > b) - (a < b);
}

template <typename T>
T* new_zeroed(int64_t n) {
  // An empty request still takes one entry, so null means that memory ran out and not that there
  // was nothing to store.
  if (n <= 0) n = 1;
  T* p = static_cast<T*>(btk_malloc(static_cast<size_t>(n) * sizeof(T)));
  if (p != nullptr) memset(p, 0, static_cast<size_t>(n) * sizeof(T));
  return p;
}

template <typename T>
void free_and_null(T*& p) {
  btk_free(p);
  p = nullptr;
}

}  // namespace

extern "C" int btk_cmap_cmp_bytes(const void* a, const void* b) {
  for (int i = 0; i < 4; ++i) {
    // The cast makes bytes from 0x80 up negative: 0xA4 becomes -92 and sorts before 'A' (65).
    // Searches in the sorted array need this same order.
    const int x = static_cast<int8_t>(mb(a).bytes[i]);
    const int y = static_cast<int8_t>(mb(b).bytes[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

extern "C" int btk_cmap_cmp_mb_wide(const void* a, const void* b) { return three_way(mb(a).wide, mb(b).wide); }

extern "C" int btk_cmap_cmp_code_point(const void* a, const void* b) {
  return three_way(wc(a).code_point, wc(b).code_point);
}

extern "C" int btk_cmap_cmp_wc_wide(const void* a, const void* b) { return three_way(wc(a).wide, wc(b).wide); }

extern "C" btk_mbcs_map_entry* btk_cmap_new_mb(int64_t n) { return new_zeroed<btk_mbcs_map_entry>(n); }

extern "C" btk_wc_map_entry* btk_cmap_new_wc(int64_t n) { return new_zeroed<btk_wc_map_entry>(n); }

extern "C" int32_t btk_cmap_utf16_of(uint32_t code_point, char16_t units[2]) {
  return static_cast<int32_t>(btk_utf8::put_utf16(units, code_point) - units);
}

extern "C" int32_t btk_cmap_bytes_of(UConverter* converter, uint32_t code_point, char bytes[8]) {
  char16_t units[2];
  const int32_t n = btk_cmap_utf16_of(code_point, units);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_fromUChars(converter, bytes, 8, units, n, &status);
  // An empty result is a failure too, so callers may read bytes[0] whenever the length is not
  // negative.
  return U_FAILURE(status) || length <= 0 ? -1 : length;
}

extern "C" void btk_cmap_release(void) {
  // The alias tests must run before the code-page pointers are freed and nulled, or a shared array
  // would be freed twice.
  btk_unicode_state_rec& s = btk_unicode_state;
  // Without a second stage the legacy maps are the code-page maps.
  if (s.legacy_cp_by_bytes != s.cp_by_bytes) btk_free(s.legacy_cp_by_bytes);
  if (s.legacy_cp_by_wide != s.cp_by_wide) btk_free(s.legacy_cp_by_wide);
  s.legacy_cp_by_bytes = nullptr;
  s.legacy_cp_by_wide = nullptr;
  free_and_null(s.cp_by_bytes);
  free_and_null(s.cp_by_wide);
  free_and_null(s.compat_by_code_point);
  free_and_null(s.compat_by_wide);
  s.cp_count = s.legacy_cp_count = s.compat_count = 0;
  s.mismatch_count = 0;
  s.has_florin = s.has_mb_euro = s.has_wc_euro = s.has_uc_euro = 0;
  s.fallback_wide_chars = s.extra_wide_chars = 0;
}

extern "C" void btk_cmap_build(void) {
  // Runs before the locale test, so a UTF-8 locale is left with no maps from an earlier build.
  btk_cmap_release();
  if (btk_unicode_state.utf8_locale) return;
  btk_cmap_build_native();
  btk_cmap_build_legacy();
}
