// What zozhost reads from the framework's event log while a scenario runs:
// the viewer's paths as they are shown, the message boxes, and the script
// errors that mean a dialog step could not be taken.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

namespace zozhost {

// The text of a quoted log literal ("..." with \\, \", \n, \r and \t
// escaped) that starts at line[*pos]; *pos moves past it. False when no
// literal starts there.
bool UnquoteLogText(const std::string& line, size_t* pos, std::string* text);

// Text in the emulated ANSI code page as UTF-8.
std::string Utf8OfAcp(const char* acp_text);

class LogReader {
 public:
  // Reads the lines logged since the last call: prints "viewer: PATH" for
  // each path the viewer was asked to show, keeps the message boxes' texts,
  // and returns the script errors.
  std::vector<std::string> Poll(FILE* out);
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  size_t seen_ = 0;
  std::vector<std::string> messages_;
};

}  // namespace zozhost
