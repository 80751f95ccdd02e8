// Captures the console sink and the emulated debugger for one test.
#pragma once
#include <string>
#include <vector>

#include "emu/win32/core/debugger.h"
#include "tests/support/console_sink_capture.h"

class ConsoleCapture : public ConsoleSinkCapture {
 public:
  ~ConsoleCapture() {
    if (debugger_attached_) emu_debugger_attach(nullptr, nullptr);
  }

  void attach_debugger() {
    emu_debugger_attach(&ConsoleCapture::debug, this);
    debugger_attached_ = true;
  }

  // What the serious-error reports said, both streams, without the line
  // each report closes with.
  std::string reports() const {
    std::string text = out + err;
    const std::string closing = "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
    for (size_t at; (at = text.find(closing)) != std::string::npos;) text.erase(at, closing.size());
    return text;
  }

  std::vector<std::string> debugger;

 private:
  static void debug(void* ctx, const char* text) { static_cast<ConsoleCapture*>(ctx)->debugger.push_back(text); }

  bool debugger_attached_ = false;
};
