// Windows wildcard matching with the DOS rules, by walking the set of
// pattern positions that the name read so far can have reached: time in
// proportion to pattern length times name length, whatever the pattern.
#include <string.h>

#include <algorithm>
#include <vector>

#include "emu/win32/files/find.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/core/utf.h"

namespace {

enum Kind : uint8_t { kLiteral, kStar, kDosStar, kDosQm, kDosDot };

struct Token {
  Kind kind;
  uint32_t ch;  // folded character of a literal
};

// Characters of a UTF-8 text; an ill-formed byte stands for itself, above
// every character.
std::vector<uint32_t> characters(const char* s) {
  std::vector<uint32_t> out;
  const size_t n = strlen(s);
  for (size_t i = 0; i < n;) {
    uint32_t cp;
    size_t len = emu_utf8_decode(s + i, n - i, &cp);
    if (len == 0) {
      cp = 0x110000u + static_cast<unsigned char>(s[i]);
      len = 1;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

uint32_t folded(uint32_t cp) { return cp < 0x110000u ? emu_fold_case(cp) : cp; }

// The pattern as Windows reads it: '?' always the DOS question mark, '*'
// before a dot the DOS star, a dot before '*' or '?' or at the end the DOS
// dot.
std::vector<Token> tokens_of(const std::vector<uint32_t>& p) {
  std::vector<Token> out;
  for (size_t i = 0; i < p.size(); ++i) {
    const uint32_t next = i + 1 < p.size() ? p[i + 1] : 0;
    switch (p[i]) {
      case '*': out.push_back({next == '.' ? kDosStar : kStar, 0}); break;
      case '?':
      case '>': out.push_back({kDosQm, 0}); break;
      case '<': out.push_back({kDosStar, 0}); break;
      case '"': out.push_back({kDosDot, 0}); break;
      case '.':
        out.push_back(next == '*' || next == '?' || next == 0 ? Token{kDosDot, 0} : Token{kLiteral, '.'});
        break;
      default: out.push_back({kLiteral, folded(p[i])}); break;
    }
  }
  return out;
}

}  // namespace

extern "C" BOOL emu_wildcard_match(const char* pattern, const char* name) {
  const std::vector<Token> t = tokens_of(characters(pattern));
  const std::vector<uint32_t> s = characters(name);
  const size_t m = t.size(), n = s.size();
  // The DOS star takes characters before the name's last dot only (all of
  // a name without one).
  size_t last_dot = n;
  for (size_t k = n; k-- > 0;)
    if (s[k] == '.') {
      last_dot = k;
      break;
    }
  std::vector<uint8_t> now(m + 1, 0), next(m + 1, 0);
  // Adds position i and every position reachable from it without taking a
  // character, at name position k.
  auto close = [&](std::vector<uint8_t>& set, size_t k) {
    for (size_t i = 0; i < m; ++i) {
      if (!set[i]) continue;
      const Kind kind = t[i].kind;
      const bool at_dot_or_end = k == n || s[k] == '.';
      if (kind == kStar || kind == kDosStar || (kind == kDosQm && at_dot_or_end) || (kind == kDosDot && k == n))
        set[i + 1] = 1;
    }
  };
  now[0] = 1;
  close(now, 0);
  for (size_t k = 0; k < n; ++k) {
    std::fill(next.begin(), next.end(), 0);
    const uint32_t c = s[k];
    bool any = false;
    auto take = [&](size_t i) {
      next[i] = 1;
      any = true;
    };
    for (size_t i = 0; i < m; ++i) {
      if (!now[i]) continue;
      switch (t[i].kind) {
        case kLiteral:
          if (folded(c) == t[i].ch) take(i + 1);
          break;
        case kStar: take(i); break;
        case kDosStar:
          if (k < last_dot) take(i);
          break;
        case kDosQm:
          if (c != '.') take(i + 1);
          break;
        case kDosDot:
          if (c == '.') take(i + 1);
          break;
      }
    }
    if (!any) return FALSE;
    close(next, k + 1);
    now.swap(next);
  }
  return now[m] ? TRUE : FALSE;
}
