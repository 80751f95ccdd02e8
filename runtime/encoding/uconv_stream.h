// Shared by the two streaming steps of the converter object (internal to
// this folder): the input seen as the bytes or units held from earlier calls
// followed by the caller's input.
#pragma once
#include <stdint.h>

#include "runtime/encoding/uconverter.h"

namespace btk_uconv_stream {

// Rows whose bytes go to ICU as they are: the Unicode forms, and the
// stateful rows, where bytes below 0x80 carry shifted text.
inline bool direct_row(const btkUConverter* o) {
  return (o->row >= BTK_ENC_UTF8 && o->row <= BTK_ENC_UTF32BE) || btk_encoding_table[o->row].stateful;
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

}  // namespace btk_uconv_stream
