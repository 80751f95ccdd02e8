// Shared library for the unload test: its own static copy of emu_win32,
// whose collator and code-page converters it opens on first use.
#include "emu/win32/win32.h"

// The sign of lstrcmpA(a, b) times 0x10000, plus the unit that
// MultiByteToWideChar makes of byte 0x80 in code page 1252; -1 when the
// conversion fails.
extern "C" __attribute__((visibility("default"))) int emu_icumod_probe(const char* a, const char* b) {
  char16_t unit = 0;
  if (MultiByteToWideChar(1252, 0, "\x80", 1, &unit, 1) != 1) return -1;
  return lstrcmpA(a, b) * 0x10000 + unit;
}
