// The whole-string walk, compiled once for each source form and set of
// characters it looks for that the members use: the scan for the end of
// the source, for plain ASCII, escape runs, character escapes and euro
// bytes, and the hand-over of each stretch to the sink.
#include <stdint.h>
#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "runtime/encoding/strings/whole_string_walk_internal.h"

namespace btk_walk {
namespace {

// The terminator of UTF-16 text, or the limit. Whole aligned 8-byte words
// are read: a word that holds the terminator lies within the same page and
// allocation granule as the terminator, so nothing unmapped is touched, but
// the bytes after the terminator in that word are read. Address checking is
// off for this function alone for that reason.
__attribute__((no_sanitize("address"))) const char16_t* utf16_terminator(const char16_t* p, const char16_t* limit) {
  while (p < limit && (reinterpret_cast<uintptr_t>(p) & 7) != 0) {
    if (*p == 0) return p;
    ++p;
  }
  while (limit - p >= 4) {
    uint64_t w;
    memcpy(&w, p, 8);
    if (((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0) break;
    p += 4;
  }
  while (p < limit && *p != 0) ++p;
  return p;
}

}  // namespace

const char* source_end(const char* s, int32_t length) {
  const size_t n = length < 0 ? SIZE_MAX : static_cast<size_t>(length);
  return length < 0 ? s + strlen(s) : s + strnlen(s, n);
}

const char16_t* source_end(const char16_t* s, int32_t length) {
  // 0x7FFFFFFF and negative lengths mean up to the terminator.
  const int64_t n = length < 0 ? INT32_MAX : length;
  if ((reinterpret_cast<uintptr_t>(s) & 1) != 0) {
    const char16_t* p = s;
    while (p - s < n && *p != 0) ++p;
    return p;
  }
  return utf16_terminator(s, s + n);
}

namespace {

inline bool is_run_char(uint32_t v) { return v >= 0x20 && v <= 0x9F; }

// The closing 0x02 of the escape run whose 0x01 is at p, or null.
template <Form F, typename Char>
const Char* scan_run(const Char* p, const Char* end) {
  if constexpr (F == Form::kUtf8) {
    const char* c = p;
    return btk_run_scan_utf8(&c, end) ? c : nullptr;
  } else {
    const Char* q = p + 1;
    for (int32_t n = 0; n < BTK_RUN_MAX_CHARS && q < end && is_run_char(value(*q)); ++n) ++q;
    return q < end && value(*q) == BTK_RUN_CLOSE ? q : nullptr;
  }
}

// Triples of the escape body from p on; the position where they stop.
template <typename Char>
const Char* scan_triples(const Char* p, const Char* end) {
  for (;;) {
    for (int32_t i = 0; i < 3; ++i) {
      if (p + i >= end) return p;
      const uint32_t v = value(p[i]);
      const uint32_t index = v < 0x80 ? btk_escape_alphabet_index[v] : uint32_t{BTK_ESCAPE_NOT_ALPHABET};
      if (index >= (i == 0 ? 64u : 32u)) return p;
    }
    p += 3;
  }
}

template <typename Char>
bool is_escape_prefix(const Char* p, const Char* end) {
  return end - p >= 4 && value(p[1]) == '%' && value(p[2]) == '%' && value(p[3]) == '%';
}

// The first "%=" at or after p, or null.
template <typename Char>
const Char* find_escape_close(const Char* p, const Char* end) {
  for (; end - p >= 2; ++p)
    if (value(p[0]) == '%' && value(p[1]) == '=') return p;
  return nullptr;
}

// Word-at-a-time tests: a lane of the word equal to 0x01 (any zero lane of
// the word xor'ed with ones is exact as a yes or no).
inline bool has_byte_1(uint64_t w) {
  const uint64_t x = w ^ 0x0101010101010101ull;
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}
inline bool has_unit_1(uint64_t w) {
  const uint64_t x = w ^ 0x0001000100010001ull;
  return ((x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull) != 0;
}
inline uint64_t word_at(const void* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return w;
}

#ifdef __SSE2__
// Passes over whole blocks of bytes that hold none of the N bytes of the
// set: sixty-four bytes at a time while they last, the compares of the four
// blocks joined before one test, then sixteen at a time. Stops at the block
// that holds one, or where fewer than sixteen bytes are left.
template <int N, typename Src>
inline const Src* skip_plain_blocks(const Src* p, const Src* end, const __m128i* set) {
  auto hits = [set](const Src* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i h = _mm_cmpeq_epi8(v, set[0]);
    for (int i = 1; i < N; ++i) h = _mm_or_si128(h, _mm_cmpeq_epi8(v, set[i]));
    return h;
  };
  while (end - p >= 64) {
    const __m128i h = _mm_or_si128(_mm_or_si128(hits(p), hits(p + 16)), _mm_or_si128(hits(p + 32), hits(p + 48)));
    if (_mm_movemask_epi8(h) != 0) break;
    p += 64;
  }
  while (end - p >= 16 && _mm_movemask_epi8(hits(p)) == 0) p += 16;
  return p;
}
#endif

// The first character from p on that is not ordinary text while text is
// pending: 0x01, and '=' or a euro byte where the walk looks for them.
template <bool kEscapes, bool kEuro, typename Src>
inline const Src* next_special(const Src* p, const Src* end, uint32_t euro1, uint32_t euro2) {
  if constexpr (!kEscapes && !kEuro) {
    if constexpr (sizeof(Src) == 1) {
      const void* q = memchr(p, BTK_RUN_OPEN, static_cast<size_t>(end - p));
      return q != nullptr ? static_cast<const Src*>(q) : end;
    } else {
#ifdef __SSE2__
      const __m128i one = _mm_set1_epi16(1);
      while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, one)) != 0) break;
        p += 8;
      }
#endif
      while (end - p >= 4 && !has_unit_1(word_at(p))) p += 4;
    }
  }
#ifdef __SSE2__
  if constexpr (sizeof(Src) == 1 && (kEscapes || kEuro)) {
    // The bytes looked for, each once: 0x01, '=', and the euro bytes (a
    // euro byte of 0 is never looked for).
    __m128i set[4];
    uint32_t wanted[4];
    int32_t n = 0;
    auto want = [&](uint32_t c) {
      for (int32_t i = 0; i < n; ++i)
        if (wanted[i] == c) return;
      wanted[n] = c;
      set[n++] = _mm_set1_epi8(static_cast<char>(c));
    };
    want(BTK_RUN_OPEN);
    if (kEscapes) want('=');
    if (kEuro && euro1 != 0) want(euro1);
    if (kEuro && euro2 != 0) want(euro2);
    switch (n) {
      case 1: p = skip_plain_blocks<1>(p, end, set); break;
      case 2: p = skip_plain_blocks<2>(p, end, set); break;
      case 3: p = skip_plain_blocks<3>(p, end, set); break;
      default: p = skip_plain_blocks<4>(p, end, set); break;
    }
  }
#endif
  for (; p < end; ++p) {
    const uint32_t c = value(*p);
    if (c == BTK_RUN_OPEN) break;
    if (kEscapes && c == '=') break;
    if (kEuro && c != 0 && (c == euro1 || c == euro2)) break;
  }
  return p;
}

// A character that is copied as it is while nothing is pending.
template <bool kEscapes, bool kEuro>
inline bool is_plain_ascii(uint32_t c, uint32_t euro1, uint32_t euro2) {
  if (c >= 0x80 || c == BTK_RUN_OPEN) return false;
  if (kEscapes && c == '=') return false;
  if (kEuro && (c == euro1 || c == euro2)) return false;
  return true;
}

// The end of the stretch of plain ASCII from p on.
template <bool kEscapes, bool kEuro, typename Src>
inline const Src* plain_end(const Src* p, const Src* end, uint32_t euro1, uint32_t euro2) {
  if constexpr (!kEscapes && !kEuro) {
    if constexpr (sizeof(Src) == 1) {
      while (end - p >= 8) {
        const uint64_t w = word_at(p);
        if ((w & 0x8080808080808080ull) != 0 || has_byte_1(w)) break;
        p += 8;
      }
    } else {
#ifdef __SSE2__
      const __m128i one = _mm_set1_epi16(1);
      const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
      const __m128i zero = _mm_setzero_si128();
      while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
        const __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi16(v, one), ascii);
        if (_mm_movemask_epi8(plain) != 0xFFFF) break;
        p += 8;
      }
#endif
      while (end - p >= 4) {
        const uint64_t w = word_at(p);
        if ((w & 0xFF80FF80FF80FF80ull) != 0 || has_unit_1(w)) break;
        p += 4;
      }
    }
  }
  while (p < end && is_plain_ascii<kEscapes, kEuro>(value(*p), euro1, euro2)) ++p;
  return p;
}

}  // namespace

template <Form S, bool kEscapes, bool kEuro>
int32_t walk_text(const Steps<UnitOf<S>>& steps, void* sink, const UnitOf<S>* src, const UnitOf<S>* end, bool whole,
                  uint32_t euro1, uint32_t euro2) {
  using Src = UnitOf<S>;
  // Stateful encodings go to the engine in one piece.
  if (whole) return src < end ? steps.engine(sink, src, end) : E_OK;
  const Src* p = src;
  const Src* pending = src;
  int32_t status = E_OK;
  while (p < end) {
    const uint32_t c = value(*p);
    if constexpr (kEuro) {
      if (c != 0 && (c == euro1 || c == euro2)) {
        if (pending < p && (status = steps.engine(sink, pending, p)) != E_OK) return status;
        if ((status = steps.euro(sink)) != E_OK) return status;
        pending = ++p;
        continue;
      }
    }
    if (c >= 0x80) {
      // Pending text runs to the next character that needs a look.
      p = next_special<kEscapes, kEuro>(p + 1, end, euro1, euro2);
      continue;
    }
    if (c == BTK_RUN_OPEN) {
      const Src* close = scan_run<S>(p, end);
      if (close == nullptr) {
        // An ordinary character: it joins the pending text.
        ++p;
        continue;
      }
      if (pending < p && (status = steps.engine(sink, pending, p)) != E_OK) return status;
      if ((status = steps.run(sink, p, close + 1)) != E_OK) return status;
      pending = p = close + 1;
      continue;
    }
    if constexpr (kEscapes) {
      if (c == '=' && is_escape_prefix(p, end)) {
        const Src* last_percent = p + 3;
        const Src* stop = scan_triples(last_percent + 1, end);
        const Src* close = find_escape_close(stop, end);
        if (close != nullptr) {
          if (pending < p && (status = steps.engine(sink, pending, p)) != E_OK) return status;
          if ((status = steps.escape(sink, last_percent, stop)) != E_OK) return status;
          pending = p = close + 2;
          continue;
        }
        // Without a closing "%=" the escape is ordinary text, up to the
        // first 0x01 after its triples.
        p = stop;
        while (p < end && value(*p) != BTK_RUN_OPEN) ++p;
        continue;
      }
    }
    if (pending == p) {
      // A stretch of plain ASCII, copied as it is.
      const Src* q = plain_end<kEscapes, kEuro>(p + 1, end, euro1, euro2);
      if ((status = steps.ascii(sink, p, q)) != E_OK) return status;
      pending = p = q;
    } else {
      p = next_special<kEscapes, kEuro>(p + 1, end, euro1, euro2);
    }
  }
  return pending < p ? steps.engine(sink, pending, p) : E_OK;
}

template int32_t walk_text<Form::kUtf8, false, false>(const Steps<char>&, void*, const char*, const char*, bool,
                                                      uint32_t, uint32_t);
template int32_t walk_text<Form::kBytes, false, false>(const Steps<char>&, void*, const char*, const char*, bool,
                                                       uint32_t, uint32_t);
template int32_t walk_text<Form::kBytes, true, true>(const Steps<char>&, void*, const char*, const char*, bool,
                                                     uint32_t, uint32_t);
template int32_t walk_text<Form::kUnits, false, false>(const Steps<char16_t>&, void*, const char16_t*, const char16_t*,
                                                       bool, uint32_t, uint32_t);
template int32_t walk_text<Form::kUnits, true, false>(const Steps<char16_t>&, void*, const char16_t*, const char16_t*,
                                                      bool, uint32_t, uint32_t);

}  // namespace btk_walk
