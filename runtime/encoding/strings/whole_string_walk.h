// The walk that every whole-string conversion shares (internal to
// runtime/encoding). It passes over the source once, copies ASCII while nothing is
// pending, copies escape runs character for character, decodes character
// escapes and euro bytes where the member asks for it, and hands every other
// stretch of text to the member's engine in one piece. The same walk fills a
// bounded destination, counts, or writes into a growing pool, through one of
// three sinks.
//
// A member M provides:
//   using Src, Dst, State;  static constexpr Form kSrc, kDst;
//   static constexpr bool kEscapes (decodes "=%%%"), kEuro (euro bytes);
//   static bool open(State*); static void close(State*);
//   static int32_t open_status(const State*); static bool whole(const State*);
//   static int32_t fill(State*, Dst**, Dst*, const Src**, const Src*);
//   static int32_t count(State*, int64_t*, const Src**, const Src*);
//   and for allocating members
//   static int32_t pool(State*, Pool*, Dst**, Dst**, const Src**, const Src*).
// Engines return a status: 0, E_BUFFER_OVERFLOW, E_INVALID_CHAR_SEQUENCE or
// another mapped ICU error; fill keeps one element free for the terminator.
#pragma once
#include <stdint.h>
#include <string.h>
#include <unicode/utypes.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/strings/out_pool.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/platform/baselib/btk_status.h"

namespace btk_walk {

// Forms of text: UTF-8, single bytes (a code page, or narrow text copied as
// bytes), and 16-bit units (UTF-16 or native wide characters).
enum class Form { kUtf8, kBytes, kUnits };

inline uint32_t value(char c) { return static_cast<unsigned char>(c); }
inline uint32_t value(char16_t c) { return c; }

// The source ends at its terminator or after `length` elements; a negative
// length means up to the terminator.
inline const char* source_end(const char* s, int32_t length) {
  const size_t n = length < 0 ? SIZE_MAX : static_cast<size_t>(length);
  return length < 0 ? s + strlen(s) : s + strnlen(s, n);
}
// The terminator of UTF-16 text, or the limit. Whole aligned 8-byte words
// are read: a word that holds the terminator lies within the same page and
// allocation granule as the terminator, so nothing unmapped is touched, but
// the bytes after the terminator in that word are read. Address checking is
// off for this function alone for that reason.
__attribute__((no_sanitize("address"))) inline const char16_t* utf16_terminator(const char16_t* p,
                                                                                const char16_t* limit) {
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

inline const char16_t* source_end(const char16_t* s, int32_t length) {
  // 0x7FFFFFFF and negative lengths mean up to the terminator.
  const int64_t n = length < 0 ? INT32_MAX : length;
  if ((reinterpret_cast<uintptr_t>(s) & 1) != 0) {
    const char16_t* p = s;
    while (p - s < n && *p != 0) ++p;
    return p;
  }
  return utf16_terminator(s, s + n);
}

// Copies n elements, widening or narrowing (ASCII only).
template <typename Dst, typename Src>
inline void copy_elements(Dst* __restrict out, const Src* __restrict in, int64_t n) {
  if constexpr (sizeof(Dst) == sizeof(Src)) {
    memcpy(out, in, static_cast<size_t>(n) * sizeof(Dst));
  } else {
    for (int64_t i = 0; i < n; ++i) out[i] = static_cast<Dst>(in[i]);
  }
}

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

// The character values of a run (markers included) in the source's form.
template <Form F, typename Char>
struct RunReader {
  const Char* p;
  const Char* end;
  bool next(uint32_t* v) {
    if (p >= end) return false;
    if constexpr (F == Form::kUtf8) {
      if (value(*p) >= 0x80) {
        *v = ((value(p[0]) & 0x1Fu) << 6) | (value(p[1]) & 0x3Fu);
        p += 2;
        return true;
      }
    }
    *v = value(*p++);
    return true;
  }
};

// Elements a run character takes in the destination's form.
template <Form D>
int64_t element_length(uint32_t v) {
  return D == Form::kUtf8 && v >= 0x80 ? 2 : 1;
}

// Copies a run into single-element output (bytes or units). When the run
// does not fit with an element to spare, it is closed short (the element
// before the last one written becomes 0x02) when at least four elements
// were written, else taken back.
template <typename Dst, typename Reader>
bool copy_run_elements(Dst** out, Dst* end, Reader in) {
  Dst* const start = *out;
  Dst* o = start;
  uint32_t v = 0;
  while (o < end && in.next(&v)) *o++ = static_cast<Dst>(v);
  if (o < end) {
    *out = o;
    return true;
  }
  if (o - start >= 4) {
    o[-2] = static_cast<Dst>(BTK_RUN_CLOSE);
    *out = o - 1;
  }
  return false;
}

template <Form S, Form D, typename Src, typename Dst>
bool copy_run(Dst** out, Dst* end, const Src* run, const Src* run_end) {
  if constexpr (D == Form::kUtf8 && S == Form::kUnits) {
    return btk_run_copy_utf16_to_utf8(out, end, run, run_end);
  } else if constexpr (D == Form::kUtf8 && S == Form::kBytes) {
    return btk_run_copy_bytes_to_utf8(out, end, run, run_end);
  } else if constexpr (D == Form::kUnits && S == Form::kUtf8) {
    return btk_run_copy_utf8_to_utf16(out, end, run, run_end);
  } else {
    static_assert(D != Form::kUtf8, "no UTF-8 to UTF-8 member");
    return copy_run_elements(out, end, RunReader<S, Src>{run, run_end});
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

// Statuses of the UTF primitives and escape decoders.
inline int32_t utf_status(int32_t result) {
  if (result == BTK_UTF_NO_ROOM) return E_BUFFER_OVERFLOW;
  if (result == BTK_UTF_ILLEGAL) return E_INVALID_CHAR_SEQUENCE;
  return E_OK;
}
inline int32_t icu_field_status(int32_t error) {
  if (error == U_BUFFER_OVERFLOW_ERROR) return E_BUFFER_OVERFLOW;
  return error > U_ZERO_ERROR ? E_INVALID_CHAR_SEQUENCE : E_OK;
}

// --- Sinks.

template <class M>
struct BoundedSink {
  using Src = typename M::Src;
  using Dst = typename M::Dst;
  typename M::State* state;
  Dst* o;
  Dst* end;

  // ASCII characters copied directly, each needing a second element of
  // room for the terminator.
  int32_t ascii(const Src* b, const Src* e) {
    const int64_t room = end - o - 1;
    const int64_t n = e - b < room ? e - b : room;
    copy_elements(o, b, n);
    o += n;
    return n == e - b ? E_OK : E_BUFFER_OVERFLOW;
  }
  int32_t engine(const Src* b, const Src* e) { return M::fill(state, &o, end, &b, e); }
  int32_t run(const Src* b, const Src* e) {
    return copy_run<M::kSrc, M::kDst>(&o, end, b, e) ? E_OK : E_BUFFER_OVERFLOW;
  }
  int32_t escape(const Src* last_percent, const Src* stop) {
    int32_t status = 0;
    const Src* cursor = last_percent;
    if constexpr (M::kDst == Form::kUtf8) {
      if constexpr (M::kSrc == Form::kUnits) {
        btk_esc_decode_units_utf8(&status, &o, end, &cursor, stop);
        return utf_status(status);
      } else {
        btk_esc_decode_bytes_utf8(&status, &o, end, &cursor, stop);
        return icu_field_status(status);
      }
    } else {
      if constexpr (M::kSrc == Form::kUnits) {
        btk_esc_decode_units_utf16(&status, &o, end, &cursor, stop);
        return utf_status(status);
      } else {
        btk_esc_decode_bytes_utf16(&status, &o, end, &cursor, stop);
        return icu_field_status(status);
      }
    }
  }
  int32_t euro() {
    if constexpr (M::kDst == Form::kUtf8) {
      if (end - o < 4) return E_BUFFER_OVERFLOW;
      memcpy(o, "\xE2\x82\xAC", 3);
      o += 3;
    } else {
      if (end - o < 2) return E_BUFFER_OVERFLOW;
      *o++ = 0x20AC;
    }
    return E_OK;
  }
};

template <class M>
struct CountSink {
  using Src = typename M::Src;
  typename M::State* state;
  int64_t n = 0;

  int32_t ascii(const Src* b, const Src* e) {
    n += e - b;
    return E_OK;
  }
  int32_t engine(const Src* b, const Src* e) { return M::count(state, &n, &b, e); }
  int32_t run(const Src* b, const Src* e) {
    RunReader<M::kSrc, Src> in{b, e};
    uint32_t v = 0;
    while (in.next(&v)) n += element_length<M::kDst>(v);
    return E_OK;
  }
  int32_t escape(const Src* last_percent, const Src* stop) {
    int32_t status = 0;
    int64_t count = 0;
    const Src* cursor = last_percent;
    int32_t result;
    if constexpr (M::kDst == Form::kUtf8) {
      if constexpr (M::kSrc == Form::kUnits) {
        btk_esc_count_units_utf8(&status, &count, &cursor, stop);
        result = utf_status(status);
      } else {
        btk_esc_count_bytes_utf8(&status, &count, &cursor, stop);
        result = icu_field_status(status);
      }
    } else {
      if constexpr (M::kSrc == Form::kUnits) {
        btk_esc_count_units_utf16(&status, &count, &cursor, stop);
        result = utf_status(status);
      } else {
        btk_esc_count_bytes_utf16(&status, &count, &cursor, stop);
        result = icu_field_status(status);
      }
    }
    n += count;
    return result;
  }
  int32_t euro() {
    n += M::kDst == Form::kUtf8 ? 3 : 1;
    return E_OK;
  }
};

// The pool functions of each element type.
inline bool pool_put(btk_out_pool* pool, char** o, char** end, const char* items, int64_t n) {
  return btk_out_pool_put_bytes(pool, o, end, items, n);
}
inline bool pool_put(btk_out_pool_units* pool, char16_t** o, char16_t** end, const char16_t* items, int64_t n) {
  return btk_out_pool_put_units(pool, o, end, items, n);
}
inline void pool_init(btk_out_pool* pool) { btk_out_pool_init(pool); }
inline void pool_init(btk_out_pool_units* pool) { btk_out_pool_init_units(pool); }
inline int64_t pool_length(const btk_out_pool* pool, const char* o) { return btk_out_pool_length(pool, o); }
inline int64_t pool_length(const btk_out_pool_units* pool, const char16_t* o) {
  return btk_out_pool_length_units(pool, o);
}
inline void pool_release(btk_out_pool* pool) { btk_out_pool_release(pool); }
inline void pool_release(btk_out_pool_units* pool) { btk_out_pool_release_units(pool); }

template <class M, class Pool>
struct PoolSink {
  using Src = typename M::Src;
  using Dst = typename M::Dst;
  typename M::State* state;
  Pool* pool;
  Dst* o;
  Dst* end;

  int32_t ascii(const Src* b, const Src* e) {
    while (b < e) {
      if (o == end) {
        const Dst item = static_cast<Dst>(*b++);
        if (!pool_put(pool, &o, &end, &item, 1)) return E_NO_MEMORY;
        continue;
      }
      const int64_t n = e - b < end - o ? e - b : end - o;
      copy_elements(o, b, n);
      o += n;
      b += n;
    }
    return E_OK;
  }
  int32_t engine(const Src* b, const Src* e) { return M::pool(state, pool, &o, &end, &b, e); }
  int32_t run(const Src* b, const Src* e) {
    RunReader<M::kSrc, Src> in{b, e};
    uint32_t v = 0;
    while (in.next(&v)) {
      Dst items[2];
      int64_t n = 1;
      if (M::kDst == Form::kUtf8 && v >= 0x80) {
        items[0] = static_cast<Dst>(0xC0 | (v >> 6));
        items[1] = static_cast<Dst>(0x80 | (v & 0x3F));
        n = 2;
      } else {
        items[0] = static_cast<Dst>(v);
      }
      if (!pool_put(pool, &o, &end, items, n)) return E_NO_MEMORY;
    }
    return E_OK;
  }
  int32_t escape(const Src* last_percent, const Src* stop) {
    static_assert(M::kDst == Form::kUtf8 && M::kSrc == Form::kBytes, "pool escapes: byte text into UTF-8");
    int32_t error = U_ZERO_ERROR;
    const Src* cursor = last_percent;
    btk_out_pool_put_escape_utf8(pool, &o, &end, &cursor, stop, &error);
    if (error == U_MEMORY_ALLOCATION_ERROR) return E_NO_MEMORY;
    return icu_field_status(error);
  }
  int32_t euro() {
    static_assert(M::kDst == Form::kUtf8, "pool euro: UTF-8");
    return pool_put(pool, &o, &end, "\xE2\x82\xAC", 3) ? E_OK : E_NO_MEMORY;
  }
};

// --- The walk.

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
// pending: 0x01, and '=' or a euro byte where the member looks for them.
template <class M, typename Src>
inline const Src* next_special(const Src* p, const Src* end, uint32_t euro1, uint32_t euro2) {
  if constexpr (!M::kEscapes && !M::kEuro) {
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
  if constexpr (sizeof(Src) == 1 && (M::kEscapes || M::kEuro)) {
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
    if (M::kEscapes) want('=');
    if (M::kEuro && euro1 != 0) want(euro1);
    if (M::kEuro && euro2 != 0) want(euro2);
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
    if (M::kEscapes && c == '=') break;
    if (M::kEuro && c != 0 && (c == euro1 || c == euro2)) break;
  }
  return p;
}

// A character that is copied as it is while nothing is pending.
template <class M>
inline bool is_plain_ascii(uint32_t c, uint32_t euro1, uint32_t euro2) {
  if (c >= 0x80 || c == BTK_RUN_OPEN) return false;
  if (M::kEscapes && c == '=') return false;
  if (M::kEuro && (c == euro1 || c == euro2)) return false;
  return true;
}

// The end of the stretch of plain ASCII from p on.
template <class M, typename Src>
inline const Src* plain_end(const Src* p, const Src* end, uint32_t euro1, uint32_t euro2) {
  if constexpr (!M::kEscapes && !M::kEuro) {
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
  while (p < end && is_plain_ascii<M>(value(*p), euro1, euro2)) ++p;
  return p;
}

template <class M, class Sink>
int32_t walk(Sink& sink, const typename M::Src* src, const typename M::Src* end, bool whole, uint32_t euro1,
             uint32_t euro2) {
  using Src = typename M::Src;
  // Stateful encodings go to the engine in one piece.
  if (whole) return src < end ? sink.engine(src, end) : E_OK;
  const Src* p = src;
  const Src* pending = src;
  int32_t status = E_OK;
  while (p < end) {
    const uint32_t c = value(*p);
    if constexpr (M::kEuro) {
      if (c != 0 && (c == euro1 || c == euro2)) {
        if (pending < p && (status = sink.engine(pending, p)) != E_OK) return status;
        if ((status = sink.euro()) != E_OK) return status;
        pending = ++p;
        continue;
      }
    }
    if (c >= 0x80) {
      // Pending text runs to the next character that needs a look.
      p = next_special<M>(p + 1, end, euro1, euro2);
      continue;
    }
    if (c == BTK_RUN_OPEN) {
      const Src* close = scan_run<M::kSrc>(p, end);
      if (close == nullptr) {
        // An ordinary character: it joins the pending text.
        ++p;
        continue;
      }
      if (pending < p && (status = sink.engine(pending, p)) != E_OK) return status;
      if ((status = sink.run(p, close + 1)) != E_OK) return status;
      pending = p = close + 1;
      continue;
    }
    if constexpr (M::kEscapes) {
      if (c == '=' && is_escape_prefix(p, end)) {
        const Src* last_percent = p + 3;
        const Src* stop = scan_triples(last_percent + 1, end);
        const Src* close = find_escape_close(stop, end);
        if (close != nullptr) {
          if (pending < p && (status = sink.engine(pending, p)) != E_OK) return status;
          if ((status = sink.escape(last_percent, stop)) != E_OK) return status;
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
      const Src* q = plain_end<M>(p + 1, end, euro1, euro2);
      if ((status = sink.ascii(p, q)) != E_OK) return status;
      pending = p = q;
    } else {
      p = next_special<M>(p + 1, end, euro1, euro2);
    }
  }
  return pending < p ? sink.engine(pending, p) : E_OK;
}

// --- Sized members: (destination or null, capacity, length result or null,
// source, source length, state[, euro bytes]).

template <class M>
int32_t sized(typename M::Dst* dst, int32_t capacity, int32_t* length, const typename M::Src* src, int32_t src_length,
              typename M::State* state, uint32_t euro1 = 0, uint32_t euro2 = 0) {
  if (length != nullptr) *length = 0;
  if (src == nullptr || src_length == 0 || value(src[0]) == 0) {
    if (dst != nullptr && capacity > 0) dst[0] = 0;
    return E_OK;
  }
  if (dst != nullptr && capacity <= 0) return E_INVALID_ARG;
  if (!M::open(state)) {
    if (dst != nullptr) dst[0] = 0;
    return M::open_status(state);
  }
  const typename M::Src* end = source_end(src, src_length);
  const bool whole = M::whole(state);
  int32_t status;
  int64_t produced;
  if (dst != nullptr) {
    BoundedSink<M> sink{state, dst, dst + capacity};
    status = walk<M>(sink, src, end, whole, euro1, euro2);
    *sink.o = 0;
    produced = sink.o - dst;
  } else {
    CountSink<M> sink{state};
    status = walk<M>(sink, src, end, whole, euro1, euro2);
    produced = sink.n;
    // A length the result cannot hold is no success.
    if (produced > INT32_MAX) {
      produced = INT32_MAX;
      if (status == E_OK) status = E_BUFFER_OVERFLOW;
    }
  }
  M::close(state);
  if (length != nullptr) *length = static_cast<int32_t>(produced);
  return status;
}

// --- Allocating members: (address of the result, length result or null,
// source, source length, state[, euro bytes]). The result comes from
// memmgr_malloc and holds the terminated text.

template <typename Dst>
Dst* new_empty() {
  Dst* s = static_cast<Dst*>(memmgr_malloc(sizeof(Dst)));
  if (s != nullptr) s[0] = 0;
  return s;
}

// Joins the chunks of a pool into one block of total + 1 elements; null
// when memory runs out. Every heap chunk is given back either way, unless
// it became the result.
template <typename Dst, class Pool>
Dst* assemble(Pool* pool, Dst* cursor) {
  const int32_t k = pool->current;
  Dst* const current = pool->chunks[k];
  const int64_t used = cursor - current;
  const int64_t total = pool_length(pool, cursor);
  Dst* block = nullptr;
  if (k > 0 && used < BTK_POOL_FIRST) {
    // Mostly empty last chunk: shrink it into the result.
    block = static_cast<Dst*>(memmgr_realloc(current, static_cast<size_t>(total + 1) * sizeof(Dst)));
    if (block != nullptr) {
      memmove(block + total - used, block, static_cast<size_t>(used) * sizeof(Dst));
      pool->chunks[k] = nullptr;
    }
  } else {
    block = static_cast<Dst*>(memmgr_malloc(static_cast<size_t>(total + 1) * sizeof(Dst)));
    if (block != nullptr) memcpy(block + total - used, current, static_cast<size_t>(used) * sizeof(Dst));
  }
  if (block != nullptr) {
    int64_t offset = 0;
    for (int32_t i = 0; i < k; ++i) {
      const int64_t size = int64_t{BTK_POOL_FIRST} << i;
      memcpy(block + offset, pool->chunks[i], static_cast<size_t>(size) * sizeof(Dst));
      offset += size;
    }
    block[total] = 0;
  }
  pool_release(pool);
  if (k > 0 && pool->chunks[k] != nullptr) {
    memmgr_free(pool->chunks[k]);
    pool->chunks[k] = nullptr;
  }
  return block;
}

template <class M, class Pool>
int32_t allocating(typename M::Dst** result, int32_t* length, const typename M::Src* src, int32_t src_length,
                   typename M::State* state, uint32_t euro1 = 0, uint32_t euro2 = 0) {
  using Dst = typename M::Dst;
  if (result == nullptr) return sized<M>(nullptr, 0, length, src, src_length, state, euro1, euro2);
  if (length != nullptr) *length = 0;
  if (src == nullptr) {
    *result = nullptr;
    return E_OK;
  }
  if (src_length == 0 || value(src[0]) == 0) {
    *result = new_empty<Dst>();
    return *result != nullptr ? E_OK : E_NO_MEMORY;
  }
  if (!M::open(state)) {
    *result = new_empty<Dst>();
    return M::open_status(state);
  }
  const typename M::Src* end = source_end(src, src_length);
  Pool pool;
  pool_init(&pool);
  PoolSink<M, Pool> sink{state, &pool, pool.first, pool.first + BTK_POOL_FIRST};
  int32_t status = walk<M>(sink, src, end, M::whole(state), euro1, euro2);
  M::close(state);
  const int64_t total = pool_length(&pool, sink.o);
  Dst* block = status == E_NO_MEMORY ? nullptr : assemble<Dst>(&pool, sink.o);
  if (block == nullptr) {
    if (status != E_NO_MEMORY) {
      status = E_NO_MEMORY;
    } else {
      pool_release(&pool);
      if (pool.current > 0 && pool.chunks[pool.current] != nullptr) memmgr_free(pool.chunks[pool.current]);
    }
    *result = new_empty<Dst>();
    return status;
  }
  *result = block;
  if (length != nullptr) *length = static_cast<int32_t>(total);
  return status;
}

}  // namespace btk_walk
