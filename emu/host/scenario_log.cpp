// Reading the framework's event log as it grows (scenario_log.h).
#include <stdio.h>
#include <string.h>

#include "emu/host/scenario_log.h"
#include "emu/win32/user/user.h"

namespace zozhost {

bool UnquoteLogText(const std::string& line, size_t* pos, std::string* text) {
  size_t i = *pos;
  if (i >= line.size() || line[i] != '"') return false;
  std::string out;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      *text = std::move(out);
      return true;
    }
    if (c == '\\' && i + 1 < line.size()) {
      c = line[++i];
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    out += c;
  }
  return false;
}

std::string Utf8OfAcp(const char* acp_text) {
  // The log's own conversion, so that texts read exactly as the log has them.
  std::vector<char> quoted(4 * (acp_text != nullptr ? strlen(acp_text) : 0) + 3);
  emu_ui_quote(acp_text, quoted.data(), quoted.size());
  std::string line(quoted.data()), text;
  size_t pos = 0;
  UnquoteLogText(line, &pos, &text);
  return text;
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  return out;
}

std::vector<std::string> LogReader::Poll(FILE* out, bool to_dialog_begin, bool* dialog_began) {
  std::vector<std::string> errors;
  size_t count = emu_ui_log_count();
  std::vector<char> buffer(16384);
  if (dialog_began != nullptr) *dialog_began = false;
  while (seen_ < count) {
    std::string line = emu_ui_log_line(seen_++, buffer.data(), buffer.size());
    std::string text;
    unsigned id = 0;
    int result = 0;
    if (line.rfind("viewer.show ", 0) == 0) {
      // viewer.show <window> "<path>"
      size_t pos = line.find('"');
      if (pos != std::string::npos && UnquoteLogText(line, &pos, &text)) fprintf(out, "viewer: %s\n", text.c_str());
    } else if (line.rfind("msgbox ", 0) == 0) {
      // msgbox "<caption>" "<text>" flags=... -> n
      size_t pos = 7;
      std::string caption;
      if (!UnquoteLogText(line, &pos, &caption)) continue;
      pos += 1;  // the blank between the two
      if (!UnquoteLogText(line, &pos, &text)) continue;
      fprintf(out, "message: %s\n", OneLine(text).c_str());
      messages_.push_back(text);
    } else if (line.rfind("error script", 0) == 0) {
      errors.push_back(line);
    } else if (sscanf(line.c_str(), "dialog.enddialog %u %d", &id, &result) == 2) {
      ends_.emplace_back(id, result);
    } else if (to_dialog_begin && line.rfind("dialog.begin ", 0) == 0) {
      if (dialog_began != nullptr) *dialog_began = true;
      break;
    }
  }
  return errors;
}

int LogReader::LastEndResult(unsigned template_id, size_t since) const {
  for (size_t k = ends_.size(); k > since; --k)
    if (ends_[k - 1].first == template_id) return ends_[k - 1].second;
  return -1;
}

}  // namespace zozhost
