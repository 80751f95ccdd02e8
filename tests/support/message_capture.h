// Captures the framed messages (msg_report_fatal and the others) of one
// test: printing is switched on while the object lives and the text, which
// goes to the standard-error pseudo file, is kept in `console.err`.
#pragma once
#include <string>

#include "binding/startup/report/tk_msg.h"
#include "tests/support/console_capture.h"

class MessageCapture {
 public:
  MessageCapture() { msg_set_print_enabled(1); }
  ~MessageCapture() { msg_set_print_enabled(0); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  bool saw(const std::string& text) const { return console.err.find(text) != std::string::npos; }

  ConsoleCapture console;
};
