// The walk that every whole-string conversion shares. It passes over the
// source once, copies ASCII while nothing is pending, copies escape runs
// character for character, decodes character escapes and euro bytes where
// the member asks for it, and hands every other stretch of text to the
// member's engine in one piece. The same walk fills a bounded destination,
// counts, or writes into a growing pool, through one of three sinks.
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
//
// The walk itself is compiled once (whole_string_walk.cpp) for each source
// form and set of characters it looks for; a member's sink reaches it
// through a table of steps, called once a stretch of text.
#pragma once
#include <stdint.h>
#include <string.h>
#include <unicode/utypes.h>

#include <type_traits>

#include "runtime/encoding/converters/converter_callbacks.h"
#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/converters/out_pool.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_status.h"

namespace btk_walk {

// Forms of text: UTF-8, single bytes (a code page, or narrow text copied as
// bytes), and 16-bit units (UTF-16 or native wide characters).
enum class Form { kUtf8, kBytes, kUnits };

inline uint32_t value(char c) { return static_cast<unsigned char>(c); }
inline uint32_t value(char16_t c) { return c; }

// The source ends at its terminator or after `length` elements; a negative
// length (and, for 16-bit text, 0x7FFFFFFF) means up to the terminator.
const char* source_end(const char* s, int32_t length);
const char16_t* source_end(const char16_t* s, int32_t length);

// Copies n elements, widening or narrowing (ASCII only).
template <typename Dst, typename Src>
inline void copy_elements(Dst* __restrict out, const Src* __restrict in, int64_t n) {
  if constexpr (sizeof(Dst) == sizeof(Src)) {
    memcpy(out, in, static_cast<size_t>(n) * sizeof(Dst));
  } else {
    for (int64_t i = 0; i < n; ++i) out[i] = static_cast<Dst>(in[i]);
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

// The element type of a form.
template <Form F>
using UnitOf = std::conditional_t<F == Form::kUnits, char16_t, char>;

// What the walk hands its sink, as functions of the sink's address: pending
// text for the member's engine, plain ASCII, an escape run (from its 0x01
// to past its 0x02), a character escape (from its last '%' to where its
// triples stop), a euro byte. A member that decodes no escapes or euro
// bytes has no function for them.
template <typename Src>
struct Steps {
  int32_t (*engine)(void* sink, const Src* b, const Src* e);
  int32_t (*ascii)(void* sink, const Src* b, const Src* e);
  int32_t (*run)(void* sink, const Src* b, const Src* e);
  int32_t (*escape)(void* sink, const Src* last_percent, const Src* stop);
  int32_t (*euro)(void* sink);
};

// The walk over [src, end) for a source form and the characters it looks
// for (whole_string_walk.cpp, made for the forms the members use); whole:
// the text goes to the engine in one piece.
template <Form S, bool kEscapes, bool kEuro>
int32_t walk_text(const Steps<UnitOf<S>>& steps, void* sink, const UnitOf<S>* src, const UnitOf<S>* end, bool whole,
                  uint32_t euro1, uint32_t euro2);

template <class Sink, typename Src>
int32_t step_engine(void* sink, const Src* b, const Src* e) {
  return static_cast<Sink*>(sink)->engine(b, e);
}
template <class Sink, typename Src>
int32_t step_ascii(void* sink, const Src* b, const Src* e) {
  return static_cast<Sink*>(sink)->ascii(b, e);
}
template <class Sink, typename Src>
int32_t step_run(void* sink, const Src* b, const Src* e) {
  return static_cast<Sink*>(sink)->run(b, e);
}
template <class Sink, typename Src>
int32_t step_escape(void* sink, const Src* b, const Src* e) {
  return static_cast<Sink*>(sink)->escape(b, e);
}
template <class Sink>
int32_t step_euro(void* sink) {
  return static_cast<Sink*>(sink)->euro();
}

template <class M, class Sink>
constexpr Steps<typename M::Src> steps_of() {
  using Src = typename M::Src;
  Steps<Src> steps{step_engine<Sink, Src>, step_ascii<Sink, Src>, step_run<Sink, Src>, nullptr, nullptr};
  if constexpr (M::kEscapes) steps.escape = step_escape<Sink, Src>;
  if constexpr (M::kEuro) steps.euro = step_euro<Sink>;
  return steps;
}

// Member M's walk into one of its sinks.
template <class M, class Sink>
int32_t walk(Sink& sink, const typename M::Src* src, const typename M::Src* end, bool whole, uint32_t euro1,
             uint32_t euro2) {
  static_assert(std::is_same_v<typename M::Src, UnitOf<M::kSrc>>, "a member's source type is its form's");
  static constexpr Steps<typename M::Src> kSteps = steps_of<M, Sink>();
  return walk_text<M::kSrc, M::kEscapes, M::kEuro>(kSteps, &sink, src, end, whole, euro1, euro2);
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
// Joins the chunks of a pool into one block of total + 1 elements
// (whole_string_assemble.cpp); null when memory runs out. Every heap chunk
// is given back either way, unless it became the result.
char* assemble(btk_out_pool* pool, char* cursor);
char16_t* assemble(btk_out_pool_units* pool, char16_t* cursor);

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
  Dst* block = status == E_NO_MEMORY ? nullptr : assemble(&pool, sink.o);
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
