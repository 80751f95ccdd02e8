// Character boundaries of ANSI code-page text, shared by the CString sources
// (emu/afx only).
#pragma once
#include <stdint.h>

namespace emu_afx {

// The lead bytes of the current ANSI code page, looked up only when a byte
// above 0x7F is met: pure ASCII text never asks the code page.
class CharScanner {
 public:
  bool IsLead(unsigned char byte);
  // Bytes of the character at pos of text[0, length): 2 for a lead byte
  // followed by a non-zero trail byte inside the text, otherwise 1.
  int32_t CharLength(const char* text, int32_t pos, int32_t length) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    return b >= 0x80 && pos + 1 < length && text[pos + 1] != '\0' && IsLead(b) ? 2 : 1;
  }

 private:
  const bool* lead_ = nullptr;
};

}  // namespace emu_afx
