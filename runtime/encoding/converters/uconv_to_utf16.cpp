// The converter object's step from bytes to UTF-16.
#include "runtime/encoding/converters/uconv_fix_ups.h"
#include "runtime/encoding/converters/uconv_stream_internal.h"
#include "runtime/encoding/utf/utf_rules.h"

using namespace btk_uconv_stream;

namespace {

// The longest escape is thus 4 + 26 * 3 + 2 = 84 bytes; a 27th triple makes the opening '=' an
// ordinary character.
constexpr int32_t kMaxTriples = 26;  // what the held area can hold of one escape

using ToSide = decltype(btkUConverter::to);

struct ToStep : StepLoop<ToStep, char, char16_t, ToSide> {
  int32_t** offsets;
  const char* in_start;
  // Stays -1 until a run or escape completes in this call, so units still queued from an earlier
  // call report no position.
  int32_t queue_offset = -1;

  // Held bytes came from an earlier call and have no place in the caller's current input, hence
  // -1.
  int32_t offset_of(const char* q) const { return s.seg == 1 ? static_cast<int32_t>(q - in_start) : -1; }

  void put(char16_t unit, int32_t offset) {
    *(*out)++ = unit;
    if (offsets != nullptr) *(*offsets)++ = offset;
  }
  bool plain(unsigned char c) const { return in_plain_mask(o->to_plain, c); }
  void put_plain(unsigned char c) { put(c, offset_of(s.p)); }
  void put_queued(char16_t unit) { put(unit, queue_offset); }

  // While ICU holds a partial character, the loop matches no run, escape or euro byte, so a trail
  // byte that looks like '=' still reaches ICU.
  void update_holding() {
    UErrorCode e = U_ZERO_ERROR;
    holding = ucnv_toUCountPending(o->converter, &e) > 0;
  }

  // Converts [from, to) of the current segment through ICU; p ends where
  // ICU stopped.
  int32_t convert(const char* from, const char* to, bool end_flush) {
    char16_t* const t0 = *out;
    int32_t* const o0 = offsets != nullptr ? *offsets : nullptr;
    UErrorCode e = U_ZERO_ERROR;
    const char* src = from;
    ucnv_toUnicode(o->converter, out, out_end, &src, to, o0, end_flush, &e);
    const int64_t n = *out - t0;
    // Covers just the units written now; those ICU kept back for lack of room are fixed up in
    // drain_icu.
    fix_up(o->row, t0, n);
    if (o0 != nullptr) {
      const int32_t base = offset_of(from);
      // ICU counts offsets from the start of this stretch: offset 2 in a stretch that begins at
      // input byte 5 becomes 7. Units from held bytes or from a character begun in an earlier call
      // get -1.
      for (int64_t i = 0; i < n; ++i) o0[i] = o0[i] >= 0 && base >= 0 ? o0[i] + base : -1;
      *offsets += n;
    }
    return converted(src, e);
  }

  // Units ICU could not write in an earlier call.
  int32_t drain_icu() {
    const char* none = nullptr;
    char16_t* const t0 = *out;
    int32_t* const o0 = offsets != nullptr ? *offsets : nullptr;
    UErrorCode e = U_ZERO_ERROR;
    // The empty input makes ICU write only its stored overflow; flush is false so that an
    // incomplete character it holds is not ended early.
    ucnv_toUnicode(o->converter, out, out_end, &none, none, o0, false, &e);
    const int64_t n = *out - t0;
    fix_up(o->row, t0, n);
    if (o0 != nullptr) {
      for (int64_t i = 0; i < n; ++i) o0[i] = -1;
      *offsets += n;
    }
    side->overflow = e == U_BUFFER_OVERFLOW_ERROR;
    return btk_icu_status(e);
  }

  void queue(char16_t unit) { side->queued[side->queued_write++] = unit; }

  // A zero euro byte field must match nothing, or NUL bytes would turn into euro signs.
  bool is_euro(unsigned char c) const { return c != 0 && (c == o->euro_byte || c == o->second_euro_byte); }

  // Escape runs, character escapes and the euro bytes of the row.
  bool opens(unsigned char c) const { return is_euro(c) || c == BTK_RUN_OPEN || c == '='; }
  Match match(unsigned char c, int64_t* length) {
    if (is_euro(c)) {
      // Nothing is consumed here, so the same byte is matched again once the caller has room.
      if (*out == out_end) return Match::kFull;
      put(0x20AC, offset_of(s.p));
      return Match::kWritten;
    }
    const Match m = c == BTK_RUN_OPEN ? match_run(length) : match_escape(length);
    // Taken before the loop moves past the match: every unit of the run or escape reports the
    // position of its opening byte.
    if (m == Match::kComplete) queue_offset = offset_of(s.p);
    return m;
  }

  // A character escape at p: "=%%%", triples, "%=". Decoded units are
  // queued only when the whole escape is there.
  Match match_escape(int64_t* length) {
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t b = s.peek(k);
      if (b < 0) return open_or_fail();
      if (b != '%') return Match::kFail;
    }
    // Each triple adds at most one unit, so a full escape needs room for 26.
    char16_t units[btkUConverter::kQueuedUnits];
    int32_t n = 0;
    uint32_t high = 0;
    int64_t pos = 4;
    for (int32_t triples = 0;; ++triples) {
      const int32_t b = s.peek(pos);
      if (b < 0) return open_or_fail();
      // Tested before the triple limit, so an escape of exactly 26 triples can still close.
      if (b == '%') {
        const int32_t b2 = s.peek(pos + 1);
        if (b2 < 0) return open_or_fail();
        if (b2 != '=') return Match::kFail;
        // A high surrogate left waiting at the close has no partner and becomes U+FFFD.
        if (high != 0) units[n++] = 0xFFFD;
        for (int32_t i = 0; i < n; ++i) queue(units[i]);
        *length = pos + 2;
        return Match::kComplete;
      }
      if (triples == kMaxTriples) return Match::kFail;
      uint32_t unit = 0;
      for (int32_t i = 0; i < 3; ++i) {
        const int32_t c = s.peek(pos + i);
        if (c < 0) return open_or_fail();
        const uint32_t index = c < 0x80 ? btk_escape_alphabet_index[c] : uint32_t{BTK_ESCAPE_NOT_ALPHABET};
        // The first character gives 6 bits and the next two 5 each, 16 in all: indices 1, 2, 3
        // make 0x0443.
        if (index >= (i == 0 ? 64u : 32u)) return Match::kFail;
        unit = (unit << 5) | index;
      }
      pos += 3;
      if (high != 0) {
        if (btk_utf8::is_low_surrogate(unit)) {
          units[n++] = static_cast<char16_t>(high);
          units[n++] = static_cast<char16_t>(unit);
          high = 0;
          continue;
        }
        // A high surrogate without its low one: U+FFFD, and the unit stands.
        units[n++] = 0xFFFD;
        high = 0;
      }
      // A high surrogate waits for the next triple; a low one without a partner is queued as it
      // is.
      if (btk_utf8::is_high_surrogate(unit))
        high = unit;
      else
        units[n++] = static_cast<char16_t>(unit);
    }
  }
};

}  // namespace

extern "C" int32_t btk_uconv_to_utf16_offsets(btkUConverter* o, char16_t** units, char16_t* units_end,
                                              const char** bytes, const char* bytes_end, int32_t** offsets,
                                              bool flush) {
  if (o == nullptr) return E_INVALID_ARG;
  if (o->converter == nullptr) return E_NOT_INITIALIZED;
  if (direct_row(o)) {
    char16_t* const t0 = *units;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(o->converter, units, units_end, bytes, bytes_end, offsets != nullptr ? *offsets : nullptr, flush,
                   &e);
    // ICU got the offsets pointer by value, so the caller's cursor is moved here by the number of
    // units written.
    if (offsets != nullptr) *offsets += *units - t0;
    return btk_icu_status(e);
  }
  // *bytes is saved as the zero point of the offsets before the step moves the caller's cursor.
  ToStep step{{o, &o->to, units, units_end, bytes, bytes_end, flush}, offsets, *bytes};
  return step.run();
}

extern "C" int32_t btk_uconv_to_utf16(btkUConverter* o, char16_t** units, char16_t* units_end, const char** bytes,
                                      const char* bytes_end, bool flush) {
  return btk_uconv_to_utf16_offsets(o, units, units_end, bytes, bytes_end, nullptr, flush);
}
