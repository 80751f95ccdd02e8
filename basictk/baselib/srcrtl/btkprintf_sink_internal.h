// Where the printf engine's output goes (internal to this folder): the one
// compiled engine writes every front end's text through a sink, and each
// front end (bounded buffer, 16-bit buffer, stream) only makes its sink.
//
// A sink is a window the engine writes into directly, while it has room,
// and a write function with its context for what does not fit. A caller's
// buffer is the window itself, so the engine's output lands in place; a
// stream has no window and takes every piece through write.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

namespace btk_printf_engine {

template <class U>
struct Sink {
  using Unit = U;
  // The next unit goes to window[used]; the window holds room units.
  U* window;
  int64_t used;
  int64_t room;
  // Takes a piece of n units that does not fit the window's room; a
  // caller's buffer keeps what fits of it and drops the rest.
  void (*write)(Sink* sink, const U* text, size_t n);
  // Makes the text written so far complete where it stands: a buffer's
  // terminator, a stream's flush. The engine calls it at the end of every
  // call, and before it prints a destination read back as an argument.
  void (*finish)(Sink* sink);
  void* context;
  // The caller's buffer, whose text a string argument may be (null for a
  // stream): such an argument is reported and printed as the text so far.
  const void* destination;
  const char* name;  // the engine's name in reports
};

// Formats `format` with the arguments of va into the sink; the length of
// the whole text in units, as if nothing had been dropped.
int32_t run(Sink<char>& sink, const char* format, va_list va);
int32_t run(Sink<char16_t>& sink, const char16_t* format, va_list va);

// A caller's buffer as a sink (btkprintf_buffer_sink.cpp): the window is
// the buffer but for the terminator's place. keep_what_fits is its write,
// terminate its finish.
void keep_what_fits(Sink<char>* sink, const char* text, size_t n);
void keep_what_fits(Sink<char16_t>* sink, const char16_t* text, size_t n);
void terminate(Sink<char>* sink);
void terminate(Sink<char16_t>* sink);

// A caller's buffer of size units: text cut at size - 1 units and
// terminated; a negative size bounds nothing, a size of 0 writes nothing.
// Made in the caller's frame, as the buffer's front ends run often.
template <class U>
inline Sink<U> buffer_sink(const char* name, U* buffer, int64_t size) {
  Sink<U> sink{};
  sink.window = size == 0 ? nullptr : buffer;
  sink.room = sink.window == nullptr ? 0 : size < 0 ? INT64_MAX : size - 1;
  sink.write = keep_what_fits;
  sink.finish = terminate;
  sink.destination = buffer;
  sink.name = name;
  return sink;
}

}  // namespace btk_printf_engine
