// Shared by the two streaming steps of the converter object (internal to
// runtime/encoding/converters): the input seen as the bytes or units held from earlier calls
// followed by the caller's input, and the loop of a step over it.
#pragma once
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/platform/baselib/btk_status.h"

namespace btk_uconv_stream {

// Rows whose bytes go to ICU as they are: the Unicode forms, and the
// stateful rows, where bytes below 0x80 carry shifted text.
inline bool direct_row(const btkUConverter* o) {
  return (o->row >= BTK_ENC_UTF8 && o->row <= BTK_ENC_UTF32BE) || btk_encoding_table[o->row].stateful;
}

// Whether c is in an ASCII mask of the object (to_plain or from_plain).
inline bool in_plain_mask(const uint64_t* mask, uint32_t c) {
  return c < 0x80 && ((mask[c >> 6] >> (c & 63)) & 1) != 0;
}

// Two segments read as one: held[0] (from earlier calls), then the caller's
// input. Positions are (segment, pointer).
template <typename Char>
struct TwoSegments {
  const Char* begin[2];
  const Char* end[2];
  int seg;
  const Char* p;

  // The element k places after p, or -1 past the end of both segments.
  int32_t peek(int64_t k) const {
    const Char* q = p + k;
    if (seg == 0) {
      if (q < end[0]) return static_cast<int32_t>(value(*q));
      q = begin[1] + (q - end[0]);
    }
    return q < end[1] ? static_cast<int32_t>(value(*q)) : -1;
  }
  // Moves p on by n elements, into the second segment if need be.
  void advance(int64_t n) {
    if (seg == 0 && p + n >= end[0]) {
      n -= end[0] - p;
      seg = 1;
      p = begin[1];
    }
    p += n;
  }
  static uint32_t value(char c) { return static_cast<unsigned char>(c); }
  static uint32_t value(char16_t c) { return c; }
};

// What stands at the input position where an escape run, a character
// escape or a euro byte may begin.
enum class Match {
  kComplete,  // a whole run or escape: its output is queued
  kOpen,      // the input ends inside one that may still complete
  kFail,      // none: an ordinary character
  kWritten,   // a euro byte, written
  kFull,      // a euro byte without room for it
};

constexpr int32_t kRunWindow = 17;  // elements after the 0x01: 16 characters and the 0x02

// The loop of one step, for both directions (In the input's element, Out
// the output's). ASCII that the table maps to itself goes straight to the
// output; a stretch of other text goes to ICU in one piece; runs and
// escapes are matched where they open and written from the side's queue.
// What is still open at the end of the input is held in the side for the
// next call. Step provides:
//   bool opens(c): c (the element at s.p, unsigned) may open a run, an
//     escape or a euro byte;
//   Match match(c, int64_t* length): what opens at s.p;
//   int32_t convert(const In* from, const In* to, bool flush): a stretch
//     through ICU, leaving s.p where ICU stopped;
//   int32_t drain_icu(): output that ICU could not write in an earlier call;
//   void update_holding(): whether ICU holds an incomplete character;
//   bool plain(c): c is ASCII that the table maps to itself;
//   void put_plain(c), void put_queued(Out value): one element out.
template <class Step, typename In, typename Out, class Side>
struct StepLoop {
  btkUConverter* o;
  Side* side;
  Out** out;
  Out* out_end;
  const In** in;
  const In* in_end;
  bool flush;
  bool holding = false;  // ICU holds an incomplete character
  TwoSegments<In> s{};
  const In* pending = nullptr;

  Step& self() { return static_cast<Step&>(*this); }

  int32_t drain_queue() {
    while (side->queued_read < side->queued_write) {
      if (*out == out_end) return E_BUFFER_OVERFLOW;
      self().put_queued(side->queued[side->queued_read++]);
    }
    side->queued_read = side->queued_write = 0;
    return E_OK;
  }

  // After a stretch went through ICU: the input goes on where ICU stopped,
  // with nothing pending.
  int32_t converted(const In* stop, UErrorCode e) {
    s.p = stop;
    pending = nullptr;
    side->overflow = e == U_BUFFER_OVERFLOW_ERROR;
    self().update_holding();
    return btk_icu_status(e);
  }

  Match open_or_fail() const { return flush ? Match::kFail : Match::kOpen; }

  // An escape run at p: the 0x01, characters 0x20-0x9F and the 0x02 within
  // the window. On success the run's elements are queued and *length set.
  Match match_run(int64_t* length) {
    for (int32_t k = 1; k <= kRunWindow; ++k) {
      const int32_t u = s.peek(k);
      if (u < 0) return open_or_fail();
      if (u == BTK_RUN_CLOSE) {
        for (int32_t i = 0; i <= k; ++i) side->queued[side->queued_write++] = static_cast<Out>(s.peek(i));
        *length = k + 1;
        return Match::kComplete;
      }
      // A run holds characters U+0020-U+009F: an ASCII element that the
      // table maps to another character stands for none of them.
      if (k == kRunWindow || u < 0x20 || u > 0x9F || (u < 0x80 && !self().plain(u))) return Match::kFail;
    }
    return Match::kFail;
  }

  // Keeps the open run or escape at p, and the rest of the input, for the
  // next call.
  void hold_rest() {
    int32_t w = 0;
    if (s.seg == 0) {
      w = static_cast<int32_t>(s.end[0] - s.p);
      memmove(side->held, s.p, static_cast<size_t>(w) * sizeof(In));
    }
    const In* from = s.seg == 0 ? s.begin[1] : s.p;
    const int64_t n = in_end - from;
    memcpy(side->held + w, from, static_cast<size_t>(n) * sizeof(In));
    side->held_read = 0;
    side->held_write = w + static_cast<int32_t>(n);
    s.seg = 1;
    s.p = in_end;
  }

  // Records where the step stopped: in the held input or in the caller's.
  int32_t leave(int32_t status) {
    if (s.seg == 0)
      side->held_read = static_cast<int32_t>(s.p - side->held);
    else
      *in = s.p;
    return status;
  }

  int32_t run() {
    int32_t st = E_OK;
    if (side->overflow && (st = self().drain_icu()) != E_OK) return st;
    if ((st = drain_queue()) != E_OK) return st;
    self().update_holding();
    s.begin[0] = side->held + side->held_read;
    s.end[0] = side->held + side->held_write;
    s.begin[1] = *in;
    s.end[1] = in_end;
    s.seg = side->held_read < side->held_write ? 0 : 1;
    s.p = s.begin[s.seg];
    if (s.seg == 1) side->held_read = side->held_write = 0;

    for (;;) {
      if (s.p == s.end[s.seg]) {
        if (s.seg == 0) {
          if (pending != nullptr && (st = self().convert(pending, s.p, false)) != E_OK) return leave(st);
          side->held_read = side->held_write = 0;
          s.seg = 1;
          s.p = s.begin[1];
          continue;
        }
        if (pending != nullptr || (flush && holding)) {
          st = self().convert(pending != nullptr ? pending : s.p, s.p, flush);
          if (st != E_OK) return leave(st);
        }
        return leave(E_OK);
      }
      // The element as an unsigned value of its own width.
      const std::conditional_t<sizeof(In) == 1, unsigned char, char16_t> c = *s.p;
      if (self().opens(c)) {
        if (pending != nullptr && (st = self().convert(pending, s.p, false)) != E_OK) return leave(st);
        if (!holding) {
          int64_t length = 0;
          const Match m = self().match(c, &length);
          if (m == Match::kWritten) {
            ++s.p;
            continue;
          }
          if (m == Match::kFull) return leave(E_BUFFER_OVERFLOW);
          if (m == Match::kComplete) {
            s.advance(length);
            if (s.seg == 1 && side->held_write > 0) side->held_read = side->held_write = 0;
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
      if (!self().plain(c) || holding || pending != nullptr) {
        if (pending == nullptr) pending = s.p;
        // The stretch takes every element up to the next one that may open
        // a run, an escape or a euro byte, in one tight loop.
        const In* const stop = s.end[s.seg];
        do {
          ++s.p;
        } while (s.p != stop && !self().opens(static_cast<decltype(c)>(*s.p)));
        continue;
      }
      if (*out == out_end) return leave(E_BUFFER_OVERFLOW);
      self().put_plain(c);
      ++s.p;
    }
  }
};

}  // namespace btk_uconv_stream
