// The converter object's step from bytes to UTF-16.
#include <string.h>

#include "runtime/encoding/inband_escape.h"
#include "runtime/encoding/uconv_stream.h"
#include "runtime/platform/btk_status.h"

using btk_uconv_stream::TwoSegments;

namespace {

constexpr int32_t kRunWindow = 17;   // bytes after the 0x01: 16 characters and the 0x02
constexpr int32_t kMaxTriples = 26;  // what the held area can hold of one escape

bool is_high(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Units that ICU maps differently from the tables the runtime follows.
void fix_up(btk_encoding_id row, char16_t* units, int64_t n) {
  if (row == BTK_ENC_GB2312) {
    for (int64_t i = 0; i < n; ++i)
      if (units[i] == 0x2015) units[i] = 0x2014;
  } else if (row == BTK_ENC_EUC_JP || row == BTK_ENC_EUC_JP_IBM) {
    for (int64_t i = 0; i < n; ++i) {
      switch (units[i]) {
        case 0x00A6:
          units[i] = 0xFFE4;
          break;
        case 0x2014:
          units[i] = 0x2015;
          break;
        case 0x2016:
          units[i] = 0x2225;
          break;
        case 0x2212:
          units[i] = 0xFF0D;
          break;
        case 0x301C:
          units[i] = 0xFF5E;
          break;
        default:
          break;
      }
    }
  }
}

enum class Match { kComplete, kOpen, kFail };

struct ToStep {
  btkUConverter* o;
  char16_t** out;
  char16_t* out_end;
  int32_t** offsets;
  const char** in;
  const char* in_end;
  const char* in_start;
  bool flush;
  bool holding = false;  // ICU holds an incomplete character
  TwoSegments<char> s{};
  const char* pending = nullptr;
  int32_t queue_offset = -1;

  int32_t offset_of(const char* q) const { return s.seg == 1 ? static_cast<int32_t>(q - in_start) : -1; }

  void put(char16_t unit, int32_t offset) {
    *(*out)++ = unit;
    if (offsets != nullptr) *(*offsets)++ = offset;
  }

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
    fix_up(o->row, t0, n);
    if (o0 != nullptr) {
      const int32_t base = offset_of(from);
      for (int64_t i = 0; i < n; ++i) o0[i] = o0[i] >= 0 && base >= 0 ? o0[i] + base : -1;
      *offsets += n;
    }
    s.p = src;
    pending = nullptr;
    o->to_overflow = e == U_BUFFER_OVERFLOW_ERROR;
    update_holding();
    return btk_icu_status(e);
  }

  // Units ICU could not write in an earlier call.
  int32_t drain_icu() {
    const char* none = nullptr;
    char16_t* const t0 = *out;
    int32_t* const o0 = offsets != nullptr ? *offsets : nullptr;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(o->converter, out, out_end, &none, none, o0, false, &e);
    const int64_t n = *out - t0;
    fix_up(o->row, t0, n);
    if (o0 != nullptr) {
      for (int64_t i = 0; i < n; ++i) o0[i] = -1;
      *offsets += n;
    }
    o->to_overflow = e == U_BUFFER_OVERFLOW_ERROR;
    return btk_icu_status(e);
  }

  int32_t drain_queue() {
    while (o->queued_read < o->queued_write) {
      if (*out == out_end) return E_BUFFER_OVERFLOW;
      put(o->queued[o->queued_read++], queue_offset);
    }
    o->queued_read = o->queued_write = 0;
    return E_OK;
  }

  void queue(char16_t unit) { o->queued[o->queued_write++] = unit; }

  Match open_or_fail() const { return flush ? Match::kFail : Match::kOpen; }

  // An escape run at p: the 0x01, characters 0x20-0x9F and the 0x02 within
  // the window. On success the run's units are queued and *length set.
  Match match_run(int64_t* length) {
    for (int32_t k = 1; k <= kRunWindow; ++k) {
      const int32_t b = s.peek(k);
      if (b < 0) return open_or_fail();
      if (b == BTK_RUN_CLOSE) {
        for (int32_t i = 0; i <= k; ++i) queue(static_cast<char16_t>(s.peek(i)));
        *length = k + 1;
        return Match::kComplete;
      }
      if (k == kRunWindow || b < 0x20 || b > 0x9F) return Match::kFail;
    }
    return Match::kFail;
  }

  // A character escape at p: "=%%%", triples, "%=". Decoded units are
  // queued only when the whole escape is there.
  Match match_escape(int64_t* length) {
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t b = s.peek(k);
      if (b < 0) return open_or_fail();
      if (b != '%') return Match::kFail;
    }
    char16_t units[btkUConverter::kQueuedUnits];
    int32_t n = 0;
    uint32_t high = 0;
    int64_t pos = 4;
    for (int32_t triples = 0;; ++triples) {
      const int32_t b = s.peek(pos);
      if (b < 0) return open_or_fail();
      if (b == '%') {
        const int32_t b2 = s.peek(pos + 1);
        if (b2 < 0) return open_or_fail();
        if (b2 != '=') return Match::kFail;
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
        if (index >= (i == 0 ? 64u : 32u)) return Match::kFail;
        unit = (unit << 5) | index;
      }
      pos += 3;
      if (high != 0) {
        if (is_low(unit)) {
          units[n++] = static_cast<char16_t>(high);
          units[n++] = static_cast<char16_t>(unit);
          high = 0;
          continue;
        }
        // A high surrogate without its low one: U+FFFD, and the unit stands.
        units[n++] = 0xFFFD;
        high = 0;
      }
      if (is_high(unit))
        high = unit;
      else
        units[n++] = static_cast<char16_t>(unit);
    }
  }

  // Keeps the open run or escape at p, and the rest of the input, for the
  // next call.
  void hold_rest() {
    int32_t w = 0;
    if (s.seg == 0) {
      w = static_cast<int32_t>(s.end[0] - s.p);
      memmove(o->held, s.p, static_cast<size_t>(w));
    }
    const char* from = s.seg == 0 ? s.begin[1] : s.p;
    const int64_t n = in_end - from;
    memcpy(o->held + w, from, static_cast<size_t>(n));
    o->held_read = 0;
    o->held_write = w + static_cast<int32_t>(n);
    s.seg = 1;
    s.p = in_end;
  }

  // Records where the step stopped: in the held bytes or in the caller's
  // input.
  int32_t leave(int32_t status) {
    if (s.seg == 0)
      o->held_read = static_cast<int32_t>(s.p - o->held);
    else
      *in = s.p;
    return status;
  }

  int32_t run() {
    int32_t st = E_OK;
    if (o->to_overflow && (st = drain_icu()) != E_OK) return st;
    if ((st = drain_queue()) != E_OK) return st;
    update_holding();
    s.begin[0] = o->held + o->held_read;
    s.end[0] = o->held + o->held_write;
    s.begin[1] = *in;
    s.end[1] = in_end;
    s.seg = o->held_read < o->held_write ? 0 : 1;
    s.p = s.begin[s.seg];
    if (s.seg == 1) o->held_read = o->held_write = 0;

    for (;;) {
      if (s.p == s.end[s.seg]) {
        if (s.seg == 0) {
          if (pending != nullptr && (st = convert(pending, s.p, false)) != E_OK) return leave(st);
          o->held_read = o->held_write = 0;
          s.seg = 1;
          s.p = s.begin[1];
          continue;
        }
        if (pending != nullptr || (flush && holding)) {
          st = convert(pending != nullptr ? pending : s.p, s.p, flush);
          if (st != E_OK) return leave(st);
        }
        return leave(E_OK);
      }
      const uint32_t c = static_cast<unsigned char>(*s.p);
      const bool euro = c != 0 && (c == o->euro_byte || c == o->second_euro_byte);
      if (euro || c == BTK_RUN_OPEN || c == '=') {
        if (pending != nullptr && (st = convert(pending, s.p, false)) != E_OK) return leave(st);
        if (!holding) {
          if (euro) {
            if (*out == out_end) return leave(E_BUFFER_OVERFLOW);
            put(0x20AC, offset_of(s.p));
            ++s.p;
            continue;
          }
          int64_t length = 0;
          const Match m = c == BTK_RUN_OPEN ? match_run(&length) : match_escape(&length);
          if (m == Match::kComplete) {
            queue_offset = offset_of(s.p);
            s.advance(length);
            if (s.seg == 1 && o->held_write > 0) o->held_read = o->held_write = 0;
            if ((st = drain_queue()) != E_OK) return leave(st);
            continue;
          }
          if (m == Match::kOpen) {
            hold_rest();
            return leave(E_OK);
          }
          // Not a run or an escape: an ordinary character.
        }
      }
      if (c >= 0x80 || holding || pending != nullptr) {
        if (pending == nullptr) pending = s.p;
        ++s.p;
        continue;
      }
      if (*out == out_end) return leave(E_BUFFER_OVERFLOW);
      put(static_cast<char16_t>(c), offset_of(s.p));
      ++s.p;
    }
  }
};

}  // namespace

extern "C" int32_t btk_uconv_to_utf16_offsets(btkUConverter* o, char16_t** units, char16_t* units_end,
                                              const char** bytes, const char* bytes_end, int32_t** offsets,
                                              bool flush) {
  if (o == nullptr) return E_INVALID_ARG;
  if (o->converter == nullptr) return E_NOT_INITIALIZED;
  if (btk_uconv_stream::direct_row(o)) {
    char16_t* const t0 = *units;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(o->converter, units, units_end, bytes, bytes_end, offsets != nullptr ? *offsets : nullptr, flush,
                   &e);
    if (offsets != nullptr) *offsets += *units - t0;
    return btk_icu_status(e);
  }
  ToStep step{o, units, units_end, offsets, bytes, bytes_end, *bytes, flush};
  return step.run();
}

extern "C" int32_t btk_uconv_to_utf16(btkUConverter* o, char16_t** units, char16_t* units_end, const char** bytes,
                                      const char* bytes_end, bool flush) {
  return btk_uconv_to_utf16_offsets(o, units, units_end, bytes, bytes_end, nullptr, flush);
}
