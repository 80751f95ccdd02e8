// Decoding the body of a character escape ("=%%%" triples "%=") found in
// byte text or UTF-16 text, into a count or into UTF-16 or UTF-8 output.
#include <unicode/utypes.h>

#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

using namespace btk_utf8;

// Byte text reports through a converter's ICU error field.
static_assert(U_INVALID_CHAR_FOUND == 10 && U_BUFFER_OVERFLOW_ERROR == 15);

namespace {

enum class Outcome { kDone, kInvalid, kNoRoom };

inline uint32_t code_of(char c) { return static_cast<unsigned char>(c); }
inline uint32_t code_of(char16_t c) { return c; }

// Reads the triple at p: its unit, or -1 with *stop on the character that
// cannot continue it (or on `end`).
template <typename Char>
int32_t read_triple(const Char* p, const Char* end, const Char** stop) {
  uint32_t unit = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (p + i >= end) {
      *stop = p + i;
      return -1;
    }
    const uint32_t code = code_of(p[i]);
    const uint32_t value = code < 0x80 ? btk_escape_alphabet_index[code] : uint32_t{BTK_ESCAPE_NOT_ALPHABET};
    if (value >= (i == 0 ? 64u : 32u)) {
      *stop = p + i;
      return -1;
    }
    unit = (unit << 5) | value;
  }
  return static_cast<int32_t>(unit);
}

// Decodes triples after *cursor (the prefix's last '%') into the sink, which
// refuses a character that does not fit with one element to spare.
template <typename Char, typename Sink>
Outcome decode_body(const Char** cursor, const Char* end, Sink& sink) {
  const Char* p = *cursor;
  if (p < end) ++p;
  uint32_t held = 0;
  const Char* held_at = nullptr;
  Outcome outcome = Outcome::kDone;
  for (;;) {
    const Char* stop = p;
    const int32_t read = read_triple(p, end, &stop);
    if (read < 0) {
      // The body ends here; a high surrogate still held is dropped.
      p = stop;
      break;
    }
    const uint32_t unit = static_cast<uint32_t>(read);
    if (held != 0) {
      if (!is_low_surrogate(unit)) {
        outcome = Outcome::kInvalid;
        break;
      }
      if (!sink.put(pair_to_code_point(held, unit))) {
        outcome = Outcome::kNoRoom;
        p = held_at;
        break;
      }
      held = 0;
    } else if (is_high_surrogate(unit)) {
      held = unit;
      held_at = p;
    } else if (is_low_surrogate(unit)) {
      outcome = Outcome::kInvalid;
      break;
    } else if (!sink.put(unit)) {
      outcome = Outcome::kNoRoom;
      break;
    }
    p += 3;
  }
  *cursor = p;
  return outcome;
}

struct CountUtf16 {
  int64_t count = 0;
  bool put(uint32_t cp) {
    count += utf16_length(cp);
    return true;
  }
};

struct CountUtf8 {
  int64_t count = 0;
  bool put(uint32_t cp) {
    count += encoded_length(cp);
    return true;
  }
};

struct WriteUtf16 {
  char16_t* o;
  char16_t* end;
  bool put(uint32_t cp) {
    if (end - o <= utf16_length(cp)) return false;
    o = put_utf16(o, cp);
    return true;
  }
};

struct WriteUtf8 {
  char* o;
  char* end;
  bool put(uint32_t cp) {
    if (end - o <= encoded_length(cp)) return false;
    o = btk_utf8::put(o, cp);
    return true;
  }
};

// Byte text: ICU status, untouched on success. UTF-16 text: signed status.
bool report_icu(int32_t* status, Outcome outcome) {
  if (outcome == Outcome::kDone) return true;
  *status = outcome == Outcome::kInvalid ? U_INVALID_CHAR_FOUND : U_BUFFER_OVERFLOW_ERROR;
  return false;
}

bool report_signed(int32_t* status, Outcome outcome) {
  *status = outcome == Outcome::kDone ? 0 : outcome == Outcome::kInvalid ? BTK_UTF_ILLEGAL : BTK_UTF_NO_ROOM;
  return outcome == Outcome::kDone;
}

// The entries: the body decoded into a counting or a writing sink, the
// outcome reported as Report does.
template <typename Sink, bool (*Report)(int32_t*, Outcome), typename In>
bool count(int32_t* status, int64_t* count, const In** cursor, const In* end) {
  Sink sink;
  const Outcome outcome = decode_body(cursor, end, sink);
  *count = sink.count;
  return Report(status, outcome);
}

template <typename Sink, bool (*Report)(int32_t*, Outcome), typename Out, typename In>
bool write(int32_t* status, Out** out, Out* out_end, const In** cursor, const In* end) {
  Sink sink{*out, out_end};
  const Outcome outcome = decode_body(cursor, end, sink);
  *out = sink.o;
  return Report(status, outcome);
}

}  // namespace

extern "C" bool btk_esc_count_bytes_utf16(int32_t* status, int64_t* n, const char** cursor, const char* end) {
  return count<CountUtf16, report_icu>(status, n, cursor, end);
}

extern "C" bool btk_esc_decode_bytes_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char** cursor,
                                           const char* end) {
  return write<WriteUtf16, report_icu>(status, out, out_end, cursor, end);
}

extern "C" bool btk_esc_count_units_utf16(int32_t* status, int64_t* n, const char16_t** cursor, const char16_t* end) {
  return count<CountUtf16, report_signed>(status, n, cursor, end);
}

extern "C" bool btk_esc_decode_units_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char16_t** cursor,
                                           const char16_t* end) {
  return write<WriteUtf16, report_signed>(status, out, out_end, cursor, end);
}

extern "C" bool btk_esc_count_bytes_utf8(int32_t* status, int64_t* n, const char** cursor, const char* end) {
  return count<CountUtf8, report_icu>(status, n, cursor, end);
}

extern "C" bool btk_esc_decode_bytes_utf8(int32_t* status, char** out, char* out_end, const char** cursor,
                                          const char* end) {
  return write<WriteUtf8, report_icu>(status, out, out_end, cursor, end);
}

extern "C" bool btk_esc_count_units_utf8(int32_t* status, int64_t* n, const char16_t** cursor, const char16_t* end) {
  return count<CountUtf8, report_signed>(status, n, cursor, end);
}

extern "C" bool btk_esc_decode_units_utf8(int32_t* status, char** out, char* out_end, const char16_t** cursor,
                                          const char16_t* end) {
  return write<WriteUtf8, report_signed>(status, out, out_end, cursor, end);
}
