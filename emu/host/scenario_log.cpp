// Reading the framework's event log as it grows (scenario_log.h).
#include <stdio.h>
#include <string.h>

#include "emu/host/scenario_log.h"
#include "emu/win32/user/user.h"

namespace zozhost {

// The text is gathered aside, so *pos and *text change only when the closing quote is found.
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
    // Taking the next character here keeps an escaped quote from ending the literal. A backslash
    // that ends the line has nothing to escape, and the literal then counts as unclosed.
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
  // The buffer has four bytes for each byte of the text, plus three for the two quotes and the
  // closing NUL: 15 for "abc". A null pointer counts as length 0.
  emu_ui_quote(acp_text, quoted.data(), quoted.size());
  std::string line(quoted.data()), text;
  size_t pos = 0;
  UnquoteLogText(line, &pos, &text);
  return text;
}

// Backslashes are not doubled, so a written-out line break looks the same as a backslash and an n
// in the text.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  return out;
}

namespace {

// The length of the UTF-8 sequence of a character that starts at text[at],
// or 0 when the bytes there are none.
size_t utf8_length(const std::string& text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  // Continuation bytes (80 to BF), C0, C1 and anything above F4 cannot start a sequence and give
  // 0.
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  // Must come before the bytes after the lead are read: a sequence cut off by the end of the text
  // is none.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t k = at + 1; k < at + length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  // No shorter form of a character that fits in fewer bytes, no surrogate,
  // nothing above U+10FFFF.
  const unsigned char second = byte(at + 1);
  // For example, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

}  // namespace

std::string Quoted(const std::string& word) {
  std::string out = "\"";
  for (size_t at = 0; at < word.size();) {
    const unsigned char c = static_cast<unsigned char>(word[at]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const size_t length = c >= 0x80 ? utf8_length(word, at) : 0; length != 0) {
      // The whole character is copied and stepped over at once, past the single step at the end of
      // the loop.
      out.append(word, at, length);
      at += length;
      continue;
    } else {
      // Only this one byte is escaped and the next is judged afresh: FF 41 becomes \xffA.
      static const char kDigits[] = "0123456789abcdef";
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
    ++at;
  }
  return out + "\"";
}

std::vector<std::string> LogReader::Poll(FILE* out, bool to_dialog_begin, bool* dialog_began) {
  std::vector<std::string> errors;
  // The count is taken once; lines logged after this wait for the next call.
  size_t count = emu_ui_log_count();
  std::vector<char> buffer(16384);
  if (dialog_began != nullptr) *dialog_began = false;
  while (seen_ < count) {
    // The line counts as seen before it is parsed, so one that does not parse is passed over and
    // not read again.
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
      // Kept with its real line breaks, unlike the printed form.
      messages_.push_back(text);
    } else if (line.rfind("error script", 0) == 0) {
      errors.push_back(line);
    } else if (sscanf(line.c_str(), "dialog.enddialog %u %d", &id, &result) == 2) {
      ends_.emplace_back(id, result);
    } else if (to_dialog_begin && line.rfind("dialog.begin ", 0) == 0) {
      // The line is already counted as seen, so the next call goes on behind it.
      if (dialog_began != nullptr) *dialog_began = true;
      break;
    }
  }
  return errors;
}

int LogReader::LastEndResult(unsigned template_id, size_t since) const {
  // Goes from the newest back, with k one above the index so that the unsigned count cannot wrap.
  // With 3 ends and since 1, entries 2 and 1 are looked at.
  for (size_t k = ends_.size(); k > since; --k)
    if (ends_[k - 1].first == template_id) return ends_[k - 1].second;
  return -1;
}

}  // namespace zozhost
