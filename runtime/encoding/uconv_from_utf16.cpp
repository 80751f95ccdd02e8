// The converter object's step from UTF-16 to bytes.
#include <string.h>

#include "runtime/encoding/inband_escape.h"
#include "runtime/encoding/uconv_stream.h"
#include "runtime/platform/btk_status.h"

using btk_uconv_stream::TwoSegments;

namespace {

constexpr int32_t kRunWindow = 17;  // units after the 0x01: 16 characters and the 0x02

enum class Match { kComplete, kOpen, kFail };

struct FromStep {
  btkUConverter* o;
  char** out;
  char* out_end;
  const char16_t** in;
  const char16_t* in_end;
  bool flush;
  bool holding = false;  // ICU holds a high surrogate
  TwoSegments<char16_t> s{};
  const char16_t* pending = nullptr;

  void update_holding() {
    UErrorCode e = U_ZERO_ERROR;
    holding = ucnv_fromUCountPending(o->converter, &e) > 0;
  }

  int32_t convert(const char16_t* from, const char16_t* to, bool end_flush) {
    UErrorCode e = U_ZERO_ERROR;
    const char16_t* src = from;
    ucnv_fromUnicode(o->converter, out, out_end, &src, to, nullptr, end_flush, &e);
    s.p = src;
    pending = nullptr;
    o->from_overflow = e == U_BUFFER_OVERFLOW_ERROR;
    update_holding();
    return btk_icu_status(e);
  }

  int32_t drain_icu() {
    const char16_t* none = nullptr;
    UErrorCode e = U_ZERO_ERROR;
    ucnv_fromUnicode(o->converter, out, out_end, &none, none, nullptr, false, &e);
    o->from_overflow = e == U_BUFFER_OVERFLOW_ERROR;
    return btk_icu_status(e);
  }

  int32_t drain_queue() {
    while (o->queued_bytes_read < o->queued_bytes_write) {
      if (*out == out_end) return E_BUFFER_OVERFLOW;
      *(*out)++ = o->queued_bytes[o->queued_bytes_read++];
    }
    o->queued_bytes_read = o->queued_bytes_write = 0;
    return E_OK;
  }

  // An escape run at p; its units' low bytes are queued when it is whole.
  Match match_run(int64_t* length) {
    for (int32_t k = 1; k <= kRunWindow; ++k) {
      const int32_t u = s.peek(k);
      if (u < 0) return flush ? Match::kFail : Match::kOpen;
      if (u == BTK_RUN_CLOSE) {
        for (int32_t i = 0; i <= k; ++i) o->queued_bytes[o->queued_bytes_write++] = static_cast<char>(s.peek(i));
        *length = k + 1;
        return Match::kComplete;
      }
      if (k == kRunWindow || u < 0x20 || u > 0x9F) return Match::kFail;
    }
    return Match::kFail;
  }

  void hold_rest() {
    int32_t w = 0;
    if (s.seg == 0) {
      w = static_cast<int32_t>(s.end[0] - s.p);
      memmove(o->held_units, s.p, static_cast<size_t>(w) * sizeof(char16_t));
    }
    const char16_t* from = s.seg == 0 ? s.begin[1] : s.p;
    const int64_t n = in_end - from;
    memcpy(o->held_units + w, from, static_cast<size_t>(n) * sizeof(char16_t));
    o->units_read = 0;
    o->units_write = w + static_cast<int32_t>(n);
    s.seg = 1;
    s.p = in_end;
  }

  int32_t leave(int32_t status) {
    if (s.seg == 0)
      o->units_read = static_cast<int32_t>(s.p - o->held_units);
    else
      *in = s.p;
    return status;
  }

  int32_t run() {
    int32_t st = E_OK;
    if (o->from_overflow && (st = drain_icu()) != E_OK) return st;
    if ((st = drain_queue()) != E_OK) return st;
    update_holding();
    s.begin[0] = o->held_units + o->units_read;
    s.end[0] = o->held_units + o->units_write;
    s.begin[1] = *in;
    s.end[1] = in_end;
    s.seg = o->units_read < o->units_write ? 0 : 1;
    s.p = s.begin[s.seg];
    if (s.seg == 1) o->units_read = o->units_write = 0;

    for (;;) {
      if (s.p == s.end[s.seg]) {
        if (s.seg == 0) {
          if (pending != nullptr && (st = convert(pending, s.p, false)) != E_OK) return leave(st);
          o->units_read = o->units_write = 0;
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
      const char16_t u = *s.p;
      if (u == BTK_RUN_OPEN) {
        if (pending != nullptr && (st = convert(pending, s.p, false)) != E_OK) return leave(st);
        if (!holding) {
          int64_t length = 0;
          const Match m = match_run(&length);
          if (m == Match::kComplete) {
            s.advance(length);
            if (s.seg == 1 && o->units_write > 0) o->units_read = o->units_write = 0;
            if ((st = drain_queue()) != E_OK) return leave(st);
            continue;
          }
          if (m == Match::kOpen) {
            hold_rest();
            return leave(E_OK);
          }
        }
      }
      if (u >= 0x80 || holding || pending != nullptr) {
        if (pending == nullptr) pending = s.p;
        ++s.p;
        continue;
      }
      if (*out == out_end) return leave(E_BUFFER_OVERFLOW);
      *(*out)++ = static_cast<char>(u);
      ++s.p;
    }
  }
};

}  // namespace

extern "C" int32_t btk_uconv_from_utf16(btkUConverter* o, char** bytes, char* bytes_end, const char16_t** units,
                                        const char16_t* units_end, bool flush) {
  if (o == nullptr) return E_INVALID_ARG;
  if (o->converter == nullptr) return E_NOT_INITIALIZED;
  if (btk_uconv_stream::direct_row(o)) {
    UErrorCode e = U_ZERO_ERROR;
    ucnv_fromUnicode(o->converter, bytes, bytes_end, units, units_end, nullptr, flush, &e);
    return btk_icu_status(e);
  }
  FromStep step{o, bytes, bytes_end, units, units_end, flush};
  return step.run();
}
