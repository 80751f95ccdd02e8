// Narrow registry text in the ANSI code page, made wide.
#include <stdlib.h>

#include "emu/win32/codepage.h"
#include "emu/win32/registry_internal.h"

// Measures the text with a first conversion, then fills a block of exactly that size. The length
// -1 includes the terminator, so "ab" takes 3 units and an empty text 1.
extern "C" char16_t* emu_reg_acp_to_utf16_dup(const char* text) {
  if (text == nullptr) return nullptr;
  const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  char16_t* wide = static_cast<char16_t*>(malloc(static_cast<size_t>(units) * sizeof(char16_t)));
  if (wide == nullptr) return nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, units) != units) {
    free(wide);
    return nullptr;
  }
  return wide;
}
