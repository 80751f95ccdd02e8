// Captures the console sink and the emulated debugger for one test.
#pragma once
#include <string>
#include <vector>

#include "emu/win32/console.h"
#include "emu/win32/debugger.h"

// Takes over the console sink for its own lifetime, sorts the written bytes into one string per
// stream, and puts the earlier sink back at the end. Debugger text is gathered only once
// attach_debugger() was called. Both callbacks are static and reach the object through the context
// pointer, so it must stay at one address and cannot be copied.
class ConsoleCapture {
 public:
  ConsoleCapture() { previous_ = emu_console_set_sink(&ConsoleCapture::take, this); }
  ~ConsoleCapture() {
    emu_console_set_sink(previous_, nullptr);
    if (debugger_attached_) emu_debugger_attach(nullptr, nullptr);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  void attach_debugger() {
    emu_debugger_attach(&ConsoleCapture::debug, this);
    debugger_attached_ = true;
  }

  // What the serious-error reports said, both streams, without the line
  // each report closes with.
  std::string reports() const {
    // Standard output comes first, then standard error, whatever order they were written in.
    std::string text = out + err;
    const std::string closing = "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
    for (size_t at; (at = text.find(closing)) != std::string::npos;) text.erase(at, closing.size());
    return text;
  }

  std::string out, err;
  std::vector<std::string> debugger;

 private:
  static int take(void* ctx, int stream, const char* bytes, size_t n) {
    auto* self = static_cast<ConsoleCapture*>(ctx);
    (stream == EMU_CONSOLE_STDOUT ? self->out : self->err).append(bytes, n);
    return static_cast<int>(n);
  }
  static void debug(void* ctx, const char* text) { static_cast<ConsoleCapture*>(ctx)->debugger.push_back(text); }

  emu_console_sink previous_ = nullptr;
  bool debugger_attached_ = false;
};
