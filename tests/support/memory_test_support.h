// Test helpers of the memory manager: console capture, stops observed in a
// child process, and a C runtime that runs out of memory on demand.
#pragma once
#include <unistd.h>

#include <string>

#include "emu/win32/console/console.h"
#include "emu/win32/console/exception.h"
#include "runtime/memory/memmgr/memmgr_crt_internal.h"
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "tests/support/console_sink_capture.h"
#include "tests/support/layer_stdout_capture.h"

namespace memtest {

// Collects what the runtime writes to its console while alive.
class ConsoleCapture {
 public:
  // The console's text, then the layer's standard output (btk_printf).
  std::string Take() { return console_.Take() + layer_stdout_.Take(); }

 private:
  ConsoleSinkCapture console_;
  LayerStdoutCapture layer_stdout_;
};

// For the child of a death test: console output goes to stderr, where the
// death test matches it, and a stop ends the child at once (no exit
// handlers, no leak check of what the stopped operation still held).
inline int StderrSink(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }
inline void ExitNow(int status) { _exit(status); }
inline void StopsAreVisible() {
  emu_console_set_sink(StderrSink, nullptr);
  LayerStdoutCapture::ToStderr();
  emu_set_process_exit_hook(ExitNow);
}

// The exit status of a stop.
constexpr int kStopStatus = 3;

#define EXPECT_STOP(statement, output) \
  EXPECT_EXIT(                         \
      {                                \
        memtest::StopsAreVisible();    \
        statement;                     \
      },                               \
      ::testing::ExitedWithCode(memtest::kStopStatus), output)

// Makes the C runtime's allocations fail after `allowed` more successes,
// for as long as the object lives.
class CrtFailure {
 public:
  explicit CrtFailure(int allowed) : saved_(memmgr_crt) {
    left_ = allowed;
    memmgr_crt.malloc = [](size_t n) { return Take() ? malloc(n) : nullptr; };
    memmgr_crt.calloc = [](size_t c, size_t n) { return Take() ? calloc(c, n) : nullptr; };
    memmgr_crt.realloc = [](void* p, size_t n) { return Take() ? realloc(p, n) : nullptr; };
  }
  ~CrtFailure() { memmgr_crt = saved_; }

 private:
  static bool Take() { return left_-- > 0; }
  static inline int left_ = 0;
  memmgr_crt_ops saved_;
};

// Sets the verbose flag for the life of the object.
class Verbose {
 public:
  explicit Verbose(int32_t on) : saved_(memmgr_verbose()) { memmgr_set_verbose(on); }
  ~Verbose() { memmgr_set_verbose(saved_); }

 private:
  int32_t saved_;
};

}  // namespace memtest
