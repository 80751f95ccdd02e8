// The glob match over bytes or 16-bit units, shared by the narrow and the
// wide entries.
//
// A '*' tries the rest of the pattern at each later text position. Written
// as recursion that is exponential in the worst case ("*a*a*a*b" against a
// long run of 'a') and as deep as the pattern has stars; here the tries sit
// on an explicit stack of frames, one per '*' being tried, and a memo keeps
// for each pattern position after a '*' the earliest text position from
// which the rest already failed: the rest fails from every later position
// too (those tries are a subset), so a repeat fails at once. Without
// alternatives every piece between two stars takes a fixed number of
// units, so once the rest after some '*' has failed, a later start of any
// '*' before it only reaches that rest further on: the whole match fails at
// once. The results are those of the recursion.
// Internal to runtime/text; other folders include runtime/text/pro_match.h.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_match.h"

namespace pro_glob {

// Class members compare as signed 8-bit values for bytes and as unsigned
// 16-bit values for wide units.
inline int32_t class_key(char unit) { return (signed char)unit; }
inline int32_t class_key(char16_t unit) { return unit; }

template <typename Unit>
class Matcher {
 public:
  using Trace = void (*)(const char* format, const Unit* pattern, const Unit* text);

  Matcher(const Unit* pattern, const Unit* text, Trace trace) : pattern_(pattern), text_(text), trace_(trace) {}
  ~Matcher() {
    if (memo_ != inline_memo_) memmgr_freemem(memo_);
  }
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  int32_t glob_match(int32_t leading_dot) {
    const Unit* p = pattern_;
    const Unit* t = text_;
    const Outcome first = segment(p, t, leading_dot != 0, text_);
    return run(first, p, t);
  }

  int32_t after_star() { return run(kStar, pattern_, text_); }

 private:
  enum Outcome { kFail, kMatch, kStar };

  // A '*' being tried: the rest of the pattern at q, its first candidate
  // position, the next one, and the unit a candidate must start with.
  struct Frame {
    const Unit* q;
    const Unit* start;
    const Unit* next;
    Unit anchor;
    bool anchored;
  };

  static constexpr size_t kInline = 64;

  void trace(const char* format, const Unit* p, const Unit* t) const {
    if (pro_glob_trace != 0) trace_(format, p, t);
  }

  int32_t run(Outcome r, const Unit* p, const Unit* t) {
    for (;;) {
      if (r == kMatch) return 1;
      if (r == kStar) {
        r = enter_star(p, t);
      } else {
        if (depth_ == 0) return 0;
        r = next_candidate(p, t);
      }
    }
  }

  // The glob match from p and t up to the pattern's end (kMatch or kFail)
  // or up to a '*' (kStar, with p after it and t where it stands).
  Outcome segment(const Unit*& p, const Unit*& t, bool dot, const Unit* start) {
    trace("pro_glob_match: pattern=%s string=%s\n", p, t);
    for (;;) {
      const Unit c = *p;
      switch (c) {
        case 0: return *t == 0 ? kMatch : kFail;
        case '*':
          if (dot && t == start && *t == '.') return kFail;
          ++p;
          return kStar;
        case '?':
          if (*t == 0 || (dot && t == start && *t == '.')) return kFail;
          ++p;
          ++t;
          break;
        case '[':
          if (!match_class(p, t)) return kFail;
          break;
        case '\\':
          // A trailing '\' matches nothing.
          if (p[1] == 0 || *t != p[1]) return kFail;
          p += 2;
          ++t;
          break;
        case '{':
          trace("'{' pattern=%s string=%s\n", p, t);
          if (!match_alternatives(p, t)) return kFail;
          break;
        default:
          if (*t != c) return kFail;
          ++p;
          ++t;
      }
    }
  }

  // "[...]" at p against the unit at t; on true both have moved past it.
  static bool match_class(const Unit*& p, const Unit*& t) {
    if (*t == 0) return false;
    const int32_t b = class_key(*t);
    const Unit* q = p + 1;
    const bool negate = *q == '!';
    if (negate) ++q;
    bool held = false;
    for (bool first = true;; first = false) {
      Unit low = *q;
      if (low == 0) return false;  // the pattern ends inside the class
      if (low == ']' && !first) break;
      ++q;
      if (low == '\\') {
        low = *q;
        if (low == 0) return false;
        ++q;
      }
      Unit high = low;
      // A '-' before the closing ']' is a member of its own.
      if (*q == '-' && q[1] != ']' && q[1] != 0) {
        high = q[1];
        q += 2;
        if (high == '\\') {
          high = *q;
          if (high == 0) return false;
          ++q;
        }
      }
      if (class_key(low) <= b && b <= class_key(high)) {
        held = true;
        break;
      }
    }
    if (held) {
      while (*q != ']') {
        if (*q == 0) return false;
        if (*q == '\\' && *++q == 0) return false;
        ++q;
      }
    }
    if (held == negate) return false;
    p = q + 1;
    ++t;
    return true;
  }

  // "{a,b,...}" at p: the first alternative that matches the text at t is
  // taken. One that runs past the text's end fails the whole match, and so
  // does a '{' without '}'. A '{' inside is skipped.
  static bool match_alternatives(const Unit*& p, const Unit*& t) {
    const Unit* close = p + 1;
    while (*close != '}') {
      if (*close == 0) return false;
      ++close;
    }
    const Unit* a = p + 1;
    for (;;) {
      const Unit* u = t;
      const Unit* q = a;
      bool mismatch = false;
      for (; *q != ',' && *q != '}'; ++q) {
        if (*q == '{') continue;
        if (*u == 0) return false;
        if (*u != *q) {
          mismatch = true;
          break;
        }
        ++u;
      }
      if (!mismatch) {
        p = close + 1;
        t = u;
        return true;
      }
      while (q < close && *q != ',') ++q;
      if (q == close) return false;
      a = q + 1;
    }
  }

  // The rest of the pattern after a '*' (at p) against the text from t.
  Outcome enter_star(const Unit*& p, const Unit*& t) {
    trace("pro_glob_match_after_star: pattern=%s string=%s\n", p, t);
    while (*p == '*' || *p == '?') {
      if (*p == '?') {
        if (*t == 0) return kFail;
        ++t;
      }
      ++p;
    }
    if (*p == 0) return kMatch;
    if (*p == '\\' && p[1] == 0) return kFail;
    if (!make_room()) return kFail;
    const size_t at = (size_t)(t - text_);
    size_t& fails_from = memo_[p - pattern_];
    if (at >= fails_from) return kFail;
    Frame& f = frames_[depth_++];
    f.q = p;
    f.start = t;
    f.next = t;
    f.anchored = *p != '[' && *p != '{';
    f.anchor = *p == '\\' ? p[1] : *p;
    return next_candidate(p, t);
  }

  // The top frame's next candidate position, matched up to the next '*';
  // when the text is used up the frame fails and leaves its mark in the memo.
  Outcome next_candidate(const Unit*& p, const Unit*& t) {
    Frame& f = frames_[depth_ - 1];
    while (*f.next != 0) {
      const Unit* s = f.next++;
      if (f.anchored && *s != f.anchor) continue;
      p = f.q;
      t = s;
      return segment(p, t, false, s);
    }
    size_t& fails_from = memo_[f.q - pattern_];
    const size_t at = (size_t)(f.start - text_);
    if (at < fails_from) fails_from = at;
    depth_ = fixed_pieces_ ? 0 : depth_ - 1;
    return kFail;
  }

  // The memo (one entry per pattern position) and the frames (one per '*'
  // run, and one for a match that starts after a '*'), made on the first
  // '*'. False when memory runs out.
  bool make_room() {
    if (memo_ != nullptr) return true;
    size_t length = 0, stars = 1;
    fixed_pieces_ = true;
    for (; pattern_[length] != 0; ++length) {
      stars += pattern_[length] == '*';
      if (pattern_[length] == '{') fixed_pieces_ = false;
    }
    if (length < kInline) {
      memo_ = inline_memo_;
      frames_ = inline_frames_;
    } else {
      const size_t bytes = (length + 1) * sizeof(size_t) + stars * sizeof(Frame);
      if (bytes > MEMMGR_MAX_BLOCK) return false;
      void* block = memmgr_getmem((uint32_t)bytes);
      if (block == nullptr) return false;
      memo_ = static_cast<size_t*>(block);
      frames_ = reinterpret_cast<Frame*>(memo_ + length + 1);
    }
    for (size_t i = 0; i <= length; ++i) memo_[i] = SIZE_MAX;
    return true;
  }

  const Unit* pattern_;
  const Unit* text_;
  Trace trace_;
  size_t* memo_ = nullptr;
  Frame* frames_ = nullptr;
  size_t depth_ = 0;
  bool fixed_pieces_ = false;  // no alternatives in the pattern
  size_t inline_memo_[kInline];
  Frame inline_frames_[kInline];
};

}  // namespace pro_glob
