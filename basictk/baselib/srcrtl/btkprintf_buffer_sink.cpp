// A caller's buffer as the printf engine's sink, narrow or 16-bit: the
// engine writes into it directly; what comes after it is full is dropped.
#include <string.h>

#include "basictk/baselib/srcrtl/btkprintf_sink_internal.h"

namespace btk_printf_engine {
namespace {

// The piece may be the destination's own text written so far (a string
// argument that is the buffer), hence memmove.
template <class U>
void keep(Sink<U>* sink, const U* text, size_t n) {
  const size_t room = (size_t)(sink->room - sink->used);
  const size_t m = n < room ? n : room;
  if (m > 0) memmove(sink->window + sink->used, text, m * sizeof(U));
  sink->used += (int64_t)m;
}

// The window ends one unit before the buffer does: the terminator's place.
template <class U>
void end(Sink<U>* sink) {
  if (sink->window != nullptr) sink->window[sink->used] = 0;
}

}  // namespace

void keep_what_fits(Sink<char>* sink, const char* text, size_t n) { keep(sink, text, n); }
void keep_what_fits(Sink<char16_t>* sink, const char16_t* text, size_t n) { keep(sink, text, n); }
void terminate(Sink<char>* sink) { end(sink); }
void terminate(Sink<char16_t>* sink) { end(sink); }

}  // namespace btk_printf_engine
