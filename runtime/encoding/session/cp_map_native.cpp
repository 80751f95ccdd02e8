// The first stage of the map building: the native code page's round-trip
// repertoire, each character as ICU writes it and as the C library reads
// it back, with the fix-ups of the euro sign and of byte 0xA4.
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

// Walks the characters the native converter can round-trip, has ICU write each one and the C
// library read it back, and records the pairs that agree on length. Entries share one index across
// all arrays while euro and 0xA4 corrections are applied through remembered positions; sorting
// comes last, since it makes those positions meaningless. The finished arrays pass to
// btk_unicode_state, where the legacy stage picks them up.
constexpr uint16_t kEuro = 0x20AC;

// Positions of special entries, -1 until known, with flags for those met in the repertoire. The
// two are separate because a position may later be given to an added entry while its flag stays
// false.
struct Marks {
  int32_t florin = -1;
  int32_t mb_euro = -1;
  int32_t wc_euro = -1;
  int32_t uc_euro = -1;
  bool has_florin = false;
  bool has_mb_euro = false;
  bool has_wc_euro = false;
  bool has_uc_euro = false;
};

// Step 1: the euro byte of the native code page, when the language's
// native row has one: the C library's single byte for U+20AC, else 0x80.
uint8_t take_euro_byte(btk_encoding_id native_row) {
  // A result of 0 means that no euro byte applies, and it switches off the euro handling in the
  // rest of the stage.
  if (!btk_encoding_row_valid(native_row) || btk_encoding_table[native_row].euro_byte == 0) return 0;
  char bytes[8];
  const int n = crt_wctomb(bytes, kEuro);
  const uint8_t euro = n == 1 ? static_cast<uint8_t>(bytes[0]) : 0x80;
  // The native row, the language's row and the session state get the same byte, so that lookups
  // through any of them agree.
  btk_encoding_table[BTK_ENC_NATIVE].euro_byte = euro;
  btk_encoding_table[native_row].euro_byte = euro;
  btk_unicode_state.euro_byte = euro;
  return euro;
}

}  // namespace

extern "C" void btk_cmap_build_native(void) {
  btk_unicode_state_rec& s = btk_unicode_state;
  const uint8_t euro_byte = take_euro_byte(btk_lang_detected.native_encoding);

  UConverter* converter = nullptr;
  UErrorCode status = U_ZERO_ERROR;
  if (!btk_uconv_open_cached(&converter, BTK_ENC_NATIVE, &status)) {
    s.native_multibyte = 0;
    return;
  }
  const bool single_byte = ucnv_getMaxCharSize(converter) <= 1;
  s.native_multibyte = !single_byte;
  if (single_byte) {
    const char byte = static_cast<char>(0xA4);
    char16_t wide = 0;
    // When the C library cannot read the byte, its own value 0xA4 stands in as the wide character.
    s.wide_of_a4 = crt_mbtowc(&wide, &byte, 1) == 1 ? wide : 0xA4;
  }

  icu::UnicodeSet repertoire;
  ucnv_getUnicodeSet(converter, repertoire.toUSet(), UCNV_ROUNDTRIP_SET, &status);
  // Two spare entries: one for byte 0xA4 and one for the euro byte, either of which may be missing
  // from the repertoire.
  const int64_t room = static_cast<int64_t>(repertoire.size()) + 2;
  btk_mbcs_map_entry* by_bytes = btk_cmap_new_mb(room);
  btk_mbcs_map_entry* by_wide = btk_cmap_new_mb(room);
  // When these maps are missing by this test, the legacy stage builds them, and the two pointers
  // stay null here.
  const bool with_compat = !btk_compat_maps_missing();
  btk_wc_map_entry* compat_cp = with_compat ? btk_cmap_new_wc(room) : nullptr;
  btk_wc_map_entry* compat_wide = with_compat ? btk_cmap_new_wc(room) : nullptr;
  if (U_FAILURE(status) || by_bytes == nullptr || by_wide == nullptr ||
      (with_compat && (compat_cp == nullptr || compat_wide == nullptr))) {
    btk_free(by_bytes);
    btk_free(by_wide);
    btk_free(compat_cp);
    btk_free(compat_wide);
    btk_uconv_give_back(converter, BTK_ENC_NATIVE);
    return;
  }

  Marks m;
  int32_t e = 0;
  for (int32_t r = 0; r < repertoire.getRangeCount(); ++r) {
    const uint32_t last = static_cast<uint32_t>(repertoire.getRangeEnd(r));
    for (uint32_t cp = static_cast<uint32_t>(repertoire.getRangeStart(r)); cp <= last; ++cp) {
      if (btk_utf8::is_surrogate(cp)) continue;
      char bytes[8];
      const int32_t length = btk_cmap_bytes_of(converter, cp, bytes);
      if (length < 0) continue;
      char16_t wide = 0;
      // Both libraries must agree on the length. If ICU writes two bytes and the C library takes
      // one, the character is counted as a mismatch and left out.
      if (crt_mbtowc(&wide, bytes, static_cast<size_t>(length)) != length) {
        ++s.mismatch_count;
        continue;
      }
      const uint8_t first = static_cast<uint8_t>(bytes[0]);
      if (single_byte && first == 0xA4) m.has_florin = true, m.florin = e;
      if (euro_byte != 0) {
        if (length == 1 && first == euro_byte) m.has_mb_euro = true, m.mb_euro = e;
        if (wide == kEuro) m.has_wc_euro = true, m.wc_euro = e;
      }
      if (cp == kEuro) m.has_uc_euro = true, m.uc_euro = e;
      if (length > 4) continue;
      btk_mbcs_map_entry entry = {wide, {0, 0, 0, 0}};
      for (int32_t i = 0; i < length; ++i) entry.bytes[i] = static_cast<uint8_t>(bytes[i]);
      by_bytes[e] = by_wide[e] = entry;
      if (with_compat) compat_cp[e] = compat_wide[e] = btk_wc_map_entry{wide, cp};
      ++e;
    }
  }

  // Byte 0xA4 of a single-byte page always has an entry: the Florin entry.
  if (single_byte && !m.has_florin) {
    m.florin = e++;
    by_bytes[m.florin] = by_wide[m.florin] = btk_mbcs_map_entry{s.wide_of_a4, {0xA4, 0, 0, 0}};
  }
  // The euro byte reads and writes U+20AC.
  if (euro_byte != 0) {
    // Reuses the entry that already has the euro byte, or takes one of the spare entries.
    const int32_t euro = m.has_mb_euro ? m.mb_euro : e++;
    if (!m.has_mb_euro) by_bytes[euro].bytes[0] = by_wide[euro].bytes[0] = euro_byte;
    by_bytes[euro].wide = kEuro;
    // If no character reads as U+20AC, the euro byte's entry also becomes the one found by wide
    // character. Otherwise the C library's own entry keeps that role, and a different euro-byte
    // entry gets the key 0.
    if (!m.has_wc_euro) {
      by_wide[euro].wide = kEuro;
      m.wc_euro = euro;
    } else if (m.wc_euro != euro) {
      by_wide[euro].wide = 0;
    }
  }
  s.cp_count = e;

  if (with_compat) {
    if (single_byte) {
      if (!m.has_florin) compat_cp[m.florin].wide = compat_wide[m.florin].wide = s.wide_of_a4;
      // The wide form of byte 0xA4 now leads to U+20AC, and the 0 takes the entry's former code
      // point out of the other direction.
      compat_wide[m.florin].code_point = kEuro;
      compat_cp[m.florin].code_point = 0;
    }
    if (euro_byte != 0) {
      // Set in every case by now: either found in the loop or assigned with the euro entry above.
      const int32_t w = m.wc_euro;
      // Only a newly added entry needs its wide value. If byte 0x80 was read as wide 0x0080, that
      // value stays and is paired with U+20AC.
      if (!m.has_wc_euro && !m.has_mb_euro) compat_cp[w].wide = compat_wide[w].wide = kEuro;
      compat_wide[w].code_point = kEuro;
      // U+20AC must not appear twice as a code point: this entry takes it only if the repertoire
      // lacked it, and gets 0 if another entry has it.
      if (!m.has_uc_euro)
        compat_cp[w].code_point = kEuro;
      else if (m.uc_euro != w)
        compat_cp[w].code_point = 0;
    }
    qsort(compat_cp, static_cast<size_t>(e), sizeof *compat_cp, btk_cmap_cmp_code_point);
    qsort(compat_wide, static_cast<size_t>(e), sizeof *compat_wide, btk_cmap_cmp_wc_wide);
  }
  qsort(by_bytes, static_cast<size_t>(e), sizeof *by_bytes, btk_cmap_cmp_bytes);
  qsort(by_wide, static_cast<size_t>(e), sizeof *by_wide, btk_cmap_cmp_mb_wide);
  s.cp_by_bytes = by_bytes;
  s.cp_by_wide = by_wide;
  s.compat_by_code_point = compat_cp;
  s.compat_by_wide = compat_wide;
  s.has_florin = m.has_florin;
  s.has_wc_euro = m.has_wc_euro;
  btk_uconv_give_back(converter, BTK_ENC_NATIVE);
}
