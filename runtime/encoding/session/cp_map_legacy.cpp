// The second stage of the map building: when the native code page does not
// count as the legacy encoding, the compatibility maps are measured over
// the legacy repertoire (what the C library reads from each legacy
// character carried over to the native code page) and extended by the
// native characters that the legacy encoding lacks.
#include <stdlib.h>
#include <unicode/uniset.h>

#include "emu/crt/crt_locale.h"
#include "runtime/encoding/session/cp_map_build_internal.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/encoding/utf/utf_rules.h"
#include "runtime/platform/baselib/btk_malloc.h"

namespace {

// Measures the legacy repertoire against the native code page and replaces the aliases left by the
// first stage with maps of its own. Each legacy character is written as legacy bytes, converted to
// native bytes and read by the C library, which gives its wide character. Four arrays are filled
// in step under one index, corrected for the euro sign, and only then sorted. The native
// characters missing from the legacy set are appended to the two compatibility arrays alone. An
// early failure leaves the first stage's code-page maps in use.
constexpr uint16_t kEuro = 0x20AC;

// The first stage's maps are final.
void keep_first_stage(btk_unicode_state_rec& s) {
  // The legacy pointers become aliases of the code-page arrays, not copies; btk_cmap_release
  // compares the pointers to free such an array once.
  s.compat_count = s.compat_by_code_point != nullptr ? s.cp_count : 0;
  s.legacy_cp_by_bytes = s.cp_by_bytes;
  s.legacy_cp_by_wide = s.cp_by_wide;
  s.legacy_cp_count = s.cp_count;
}

// Shrinks an array to n entries (at least one); the old one when that fails.
template <typename T>
T* shrink(T* array, int32_t n) {
  T* smaller = static_cast<T*>(btk_realloc(array, static_cast<size_t>(n > 0 ? n : 1) * sizeof(T)));
  return smaller != nullptr ? smaller : array;
}

// The C library's wide character of a legacy character carried over to the
// native code page; false when it cannot be carried or read.
bool native_wide_of(UConverter* native, UConverter* legacy, const char* legacy_bytes, int32_t length, char16_t* wide) {
  char native_bytes[16];
  char* target = native_bytes;
  const char* source = legacy_bytes;
  UChar pivot[8];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  UErrorCode status = U_ZERO_ERROR;
  // Conversion passes through UTF-16 in the pivot buffer. The two true arguments reset both
  // converters and mark the input as complete, so no shift state is carried from one character to
  // the next.
  ucnv_convertEx(native, legacy, &target, native_bytes + sizeof native_bytes, &source, legacy_bytes + length, pivot,
                 &pivot_source, &pivot_target, pivot + 8, true, true, &status);
  if (U_FAILURE(status) || target == native_bytes) return false;
  return crt_mbtowc(wide, native_bytes, static_cast<size_t>(target - native_bytes)) > 0;
}

struct Arrays {
  btk_mbcs_map_entry* legacy_bytes = nullptr;
  btk_mbcs_map_entry* legacy_wide = nullptr;
  btk_wc_map_entry* compat_cp = nullptr;
  btk_wc_map_entry* compat_wide = nullptr;

  // Tries all four arrays before testing them. After a failure some may be set and others null,
  // and the caller has to run free_all.
  bool allocate(int64_t n) {
    legacy_bytes = btk_cmap_new_mb(n);
    legacy_wide = btk_cmap_new_mb(n);
    compat_cp = btk_cmap_new_wc(n);
    compat_wide = btk_cmap_new_wc(n);
    return legacy_bytes != nullptr && legacy_wide != nullptr && compat_cp != nullptr && compat_wide != nullptr;
  }
  void free_all() {
    btk_free(legacy_bytes);
    btk_free(legacy_wide);
    btk_free(compat_cp);
    btk_free(compat_wide);
  }
};

}  // namespace

extern "C" void btk_cmap_build_legacy(void) {
  btk_unicode_state_rec& s = btk_unicode_state;
  if (!btk_compat_maps_missing()) {
    keep_first_stage(s);
    return;
  }
  // Until the stage succeeds: no compatibility maps, the legacy code-page
  // maps are the code-page maps.
  keep_first_stage(s);
  // No compatibility arrays exist on this path, because the first stage makes them only when
  // btk_compat_maps_missing() is false. The early returns below rely on this count of 0.
  s.compat_count = 0;

  const btk_encoding_id legacy_row = btk_lang_detected.legacy_encoding;
  UConverter* legacy = nullptr;
  UConverter* native = nullptr;
  UErrorCode status = U_ZERO_ERROR;
  if (!btk_uconv_open_cached(&legacy, legacy_row, &status)) return;
  icu::UnicodeSet legacy_set;
  ucnv_getUnicodeSet(legacy, legacy_set.toUSet(), UCNV_ROUNDTRIP_SET, &status);
  icu::UnicodeSet native_set;
  UErrorCode native_status = U_ZERO_ERROR;
  if (btk_uconv_open_cached(&native, BTK_ENC_NATIVE, &native_status))
    ucnv_getUnicodeSet(native, native_set.toUSet(), UCNV_ROUNDTRIP_SET, &native_status);
  // From here on native_set holds only characters the legacy encoding lacks. Both the collision
  // test and the second loop depend on that.
  native_set.removeAll(legacy_set);

  Arrays a;
  // Room for one entry per legacy character, one per native-only character, and one more for a
  // euro entry that may have to be added.
  if (U_FAILURE(status) || native == nullptr ||
      !a.allocate(static_cast<int64_t>(native_set.size()) + legacy_set.size() + 1)) {
    a.free_all();
    btk_uconv_give_back(native, BTK_ENC_NATIVE);
    btk_uconv_give_back(legacy, legacy_row);
    return;
  }

  bool has_mb_euro = false;
  bool has_uc_euro = false;
  int32_t mb_euro = -1;
  int32_t uc_euro = -1;
  int32_t e = 0;
  for (int32_t r = 0; r < legacy_set.getRangeCount(); ++r) {
    const uint32_t last = static_cast<uint32_t>(legacy_set.getRangeEnd(r));
    for (uint32_t m = static_cast<uint32_t>(legacy_set.getRangeStart(r)); m <= last; ++m) {
      if (btk_utf8::is_surrogate(m)) continue;
      char bytes[8];
      const int32_t length = btk_cmap_bytes_of(legacy, m, bytes);
      if (length < 0) continue;
      uint32_t w = m;
      bool collision = false;
      char16_t decoded = 0;
      // ASCII keeps its own value without a conversion. A character that cannot be carried over
      // also keeps w equal to m.
      if (m > 0x7F && native_wide_of(native, legacy, bytes, length, &decoded)) {
        w = decoded;
        if (w != m) {
          ++s.fallback_wide_chars;
          // The wide value found is itself a character of the legacy set, so two code points would
          // claim the same wide character.
          collision = legacy_set.contains(static_cast<UChar32>(w));
        }
      }
      // The same clash can come from a native-only character, which the second loop may enter
      // under this wide value.
      if (w != m && !collision) collision = native_set.contains(static_cast<UChar32>(w));
      // The marks hold the index the entry is about to get. They are valid only until the arrays
      // are sorted.
      if (length == 1 && static_cast<uint8_t>(bytes[0]) == 0x80) has_mb_euro = true, mb_euro = e;
      if (m == kEuro) has_uc_euro = true, uc_euro = e;
      if (length > 4) continue;
      btk_mbcs_map_entry entry = {static_cast<uint16_t>(w), {0, 0, 0, 0}};
      for (int32_t i = 0; i < length; ++i) entry.bytes[i] = static_cast<uint8_t>(bytes[i]);
      a.legacy_bytes[e] = a.legacy_wide[e] = entry;
      a.compat_cp[e] = btk_wc_map_entry{static_cast<uint16_t>(w), m};
      // On a collision the entry sorted by wide character gets 0, leaving the value to its real
      // owner, while the code-point array still leads from m to w. If U+00A6 came back as 0x007C,
      // U+00A6 would still map to 0x007C, but 0x007C would not map back to U+00A6.
      a.compat_wide[e] = btk_wc_map_entry{static_cast<uint16_t>(collision ? 0 : w), m};
      ++e;
    }
  }

  // The legacy byte 0x80 reads and writes U+20AC.
  const int32_t euro = has_mb_euro ? mb_euro : e++;
  if (!has_mb_euro) a.legacy_bytes[euro].bytes[0] = a.legacy_wide[euro].bytes[0] = 0x80;
  a.legacy_bytes[euro].wide = kEuro;
  // U+20AC has no entry of its own, so the entry of byte 0x80 takes it over in every array,
  // replacing any code point it had.
  if (!has_uc_euro) {
    a.legacy_wide[euro].wide = a.compat_cp[euro].wide = a.compat_wide[euro].wide = kEuro;
    a.compat_cp[euro].code_point = a.compat_wide[euro].code_point = kEuro;
  } else if (uc_euro != euro) {
    // U+20AC already has another entry. Byte 0x80 still reads as the euro sign, but its entry gets
    // 0 as the key in the other three arrays, so it does not compete with the real one.
    a.legacy_wide[euro].wide = a.compat_wide[euro].wide = 0;
    a.compat_cp[uc_euro].wide = kEuro;
    a.compat_cp[euro].code_point = 0;
  }
  // The legacy arrays are complete here and keep this count. With 200 legacy entries and 30
  // native-only ones, legacy_cp_count is 200 and compat_count becomes 230.
  qsort(a.legacy_bytes, static_cast<size_t>(e), sizeof *a.legacy_bytes, btk_cmap_cmp_bytes);
  qsort(a.legacy_wide, static_cast<size_t>(e), sizeof *a.legacy_wide, btk_cmap_cmp_mb_wide);
  s.legacy_cp_by_bytes = shrink(a.legacy_bytes, e);
  s.legacy_cp_by_wide = shrink(a.legacy_wide, e);
  s.legacy_cp_count = e;

  // Native characters the legacy encoding lacks.
  for (int32_t r = 0; r < native_set.getRangeCount(); ++r) {
    const uint32_t last = static_cast<uint32_t>(native_set.getRangeEnd(r));
    for (uint32_t m = static_cast<uint32_t>(native_set.getRangeStart(r)); m <= last; ++m) {
      if (btk_utf8::is_surrogate(m)) continue;
      char bytes[8];
      const int32_t length = btk_cmap_bytes_of(native, m, bytes);
      char16_t wide = 0;
      // The C library has to consume exactly the bytes ICU wrote; a partial or failed read gives
      // no dependable wide character, so the code point is left out.
      if (length < 0 || crt_mbtowc(&wide, bytes, static_cast<size_t>(length)) != length) continue;
      a.compat_cp[e] = a.compat_wide[e] = btk_wc_map_entry{wide, m};
      ++e;
      ++s.extra_wide_chars;
    }
  }
  qsort(a.compat_cp, static_cast<size_t>(e), sizeof *a.compat_cp, btk_cmap_cmp_code_point);
  qsort(a.compat_wide, static_cast<size_t>(e), sizeof *a.compat_wide, btk_cmap_cmp_wc_wide);
  // The state takes ownership of the arrays here, and btk_cmap_release frees them.
  s.compat_by_code_point = shrink(a.compat_cp, e);
  s.compat_by_wide = shrink(a.compat_wide, e);
  s.compat_count = e;
  // These flags tell whether the repertoire itself had the character, not whether an entry exists:
  // the entry for byte 0x80 is made in either case.
  s.has_mb_euro = has_mb_euro;
  s.has_uc_euro = has_uc_euro;
  btk_uconv_give_back(native, BTK_ENC_NATIVE);
  btk_uconv_give_back(legacy, legacy_row);
}
