// The loop of the conversion states that go through a UTF-16 pivot
// (internal to runtime/encoding/converters): a source loads the pivot, the output takes
// each load, until the input ends or either side fails. Sources are ICU's
// converter of the source row and the runtime's UTF-8 decoder; outputs count,
// fill a bounded area or write into a growing pool, each in its own file.
#pragma once
#include <stdbool.h>
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

namespace btk_conv_loop {

// What one load reports: whether input remains for another load, whether
// the output is to flush with this one, and the source's error, which
// counts once the load has gone to the output and no more input remains.
struct Loaded {
  bool more;
  bool flush;
  UErrorCode error;
};

// ICU's converter as the source. The output flushes with the last load of
// the whole input.
struct IcuSource {
  UConverter* converter;
  const char** in;
  const char* in_end;
  Loaded operator()(UChar** p, UChar* limit) const {
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, p, limit, in, in_end, nullptr, true, &error);
    const bool more = error == U_BUFFER_OVERFLOW_ERROR;
    return {more, !more && *in == in_end, more ? U_ZERO_ERROR : error};
  }
};

// UTF-8 as the source. An illegal sequence ends the input after the text
// before it, which the output flushes, and fails as U_INVALID_CHAR_FOUND.
struct Utf8Source {
  const char** in;
  const char* in_end;
  Loaded operator()(UChar** p, UChar* limit) const {
    const int32_t decoded = btk_utf8_to_utf16_span(p, limit, in, in_end);
    const bool last = decoded >= 0 && *in == in_end;
    const bool illegal = decoded == BTK_UTF_ILLEGAL;
    return {!last && !illegal, last || illegal, illegal ? U_INVALID_CHAR_FOUND : U_ZERO_ERROR};
  }
};

// Runs the loop over a pivot of Size units. With HoldPairs, a high surrogate
// that ends a load (input remaining) is held back in front of the next, for
// outputs that take whole characters only. The output is called as
// output(&q, end, flush, error) with the load [q, end); it returns false
// with *error set when it fails. *error is the state's ICU error: a state
// that has failed does nothing.
template <int32_t Size, bool HoldPairs, class Source, class Output>
bool run(UErrorCode* error, const Source& source, Output&& output) {
  if (U_FAILURE(*error)) return false;
  constexpr int32_t kRoom = Size + (HoldPairs ? 1 : 0);
  UChar pivot[kRoom];
  bool held = false;
  for (;;) {
    UChar* p = held ? pivot + 1 : pivot;
    const Loaded load = source(&p, pivot + kRoom);
    const char16_t* q = pivot;
    const char16_t* end = p;
    held = HoldPairs && load.more && end > pivot && btk_utf8::is_high_surrogate(end[-1]);
    if (held) --end;
    if (!output(&q, end, load.flush, error)) return false;
    if (held) pivot[0] = *end;
    if (U_FAILURE(load.error) && !load.more) {
      *error = load.error;
      return false;
    }
    if (!load.more) return true;
  }
}

}  // namespace btk_conv_loop
