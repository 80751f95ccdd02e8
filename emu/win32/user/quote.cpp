// Text of the ANSI code page as a quoted UTF-8 literal for log lines.
#include <stdint.h>
#include <string.h>

#include <string>

#include "emu/win32/text/codepage.h"
#include "emu/win32/user/user.h"
#include "emu/win32/core/utf.h"

namespace {

// Appends the UTF-8 form of the UTF-16 text with the log's escapes.
void append_escaped(std::string& out, const std::u16string& wide) {
  std::string utf8(wide.size() * 3, '\0');
  size_t n = emu_utf16_to_utf8(wide.data(), wide.size(), utf8.data(), utf8.size());
  if (n == EMU_UTF_INVALID) n = 0;  // MultiByteToWideChar never yields lone surrogates
  utf8.resize(n);
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
}

}  // namespace

extern "C" char* emu_ui_quote(const char* acp_text, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  std::u16string wide;
  if (acp_text != nullptr && acp_text[0] != '\0') {
    int units = MultiByteToWideChar(CP_ACP, 0, acp_text, -1, nullptr, 0);
    if (units > 0) {
      wide.resize(static_cast<size_t>(units));
      units = MultiByteToWideChar(CP_ACP, 0, acp_text, -1, wide.data(), units);
      wide.resize(units > 0 ? static_cast<size_t>(units - 1) : 0);
    }
  }
  std::string quoted = "\"";
  append_escaped(quoted, wide);
  quoted += '"';
  if (quoted.size() >= size) {
    // Cut at a character boundary: never leave half a UTF-8 sequence.
    size_t keep = size - 1;
    while (keep > 0 && (static_cast<uint8_t>(quoted[keep]) & 0xC0) == 0x80) --keep;
    quoted.resize(keep);
  }
  memcpy(out, quoted.c_str(), quoted.size() + 1);
  return out;
}
