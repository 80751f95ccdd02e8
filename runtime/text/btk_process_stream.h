// The stream interfaces of the process module and the default process
// stream. They carry no data; their one operation answers -1 (no native
// stream behind them), and nothing in the system calls it.
#pragma once
#include <stdint.h>

namespace btkProcess {

class IStream {
 public:
  constexpr IStream() = default;
  virtual ~IStream() = default;
  virtual int64_t NativeHandle() { return -1; }
};

class OStream {
 public:
  constexpr OStream() = default;
  virtual ~OStream() = default;
  virtual int64_t NativeHandle() { return -1; }
};

class DefaultStream : public IStream, public OStream {
 public:
  constexpr DefaultStream() = default;
  int64_t NativeHandle() override { return -1; }
};

// Constant-initialised; lives for the whole process. Only the static
// tear-down ends it.
extern DefaultStream StdStream;

}  // namespace btkProcess

// The static tear-down's reset of btkProcess::StdStream: its two parts go
// back to the base interfaces (IStream, OStream). Does nothing a second
// time; the stream is not made again by a later set-up in the same process.
extern "C" void btk_process_stream_reset(void);
// 1 once the reset above has ended btkProcess::StdStream, else 0.
extern "C" int32_t btk_process_stream_ended(void);
