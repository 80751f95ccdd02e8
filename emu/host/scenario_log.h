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

// The text on one output line: line breaks written as \n and \r.
std::string OneLine(const std::string& text);

// A word of a scenario in double quotes for a message: '"' and '\' behind a
// '\', control bytes and bytes that are no UTF-8 as \xNN (a NUL too), so
// that the message shows every byte and keeps its closing quote.
std::string Quoted(const std::string& word);

class LogReader {
 public:
  // Reads the lines logged since the last call, in order: prints "viewer:
  // PATH" for each path the viewer was asked to show and "message: TEXT" for
  // each message box, and returns the script errors. With to_dialog_begin,
  // stops after the first line that begins a dialog (true when there was
  // one), so that what happened before the dialog opened is printed first.
  std::vector<std::string> Poll(FILE* out, bool to_dialog_begin = false, bool* dialog_began = nullptr);
  const std::vector<std::string>& messages() const { return messages_; }
  // The EndDialog calls read so far, and the result of the last one of a
  // dialog template among those after the first `since`, or -1 when none.
  size_t EndsSeen() const { return ends_.size(); }
  int LastEndResult(unsigned template_id, size_t since) const;

 private:
  size_t seen_ = 0;
  std::vector<std::string> messages_;
  std::vector<std::pair<unsigned, int>> ends_;
};

}  // namespace zozhost
