// Names of the A calls: from the ANSI code page to the UTF-8 that the
// translation of names works in, and names found on disk back.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/text/codepage.h"
#include "emu/win32/text/acp_text.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/utf.h"

namespace {

// ASCII reads the same in every ANSI code page, so it needs no conversion.
bool is_ascii(const char* s) {
  for (; *s != '\0'; ++s)
    if (static_cast<unsigned char>(*s) >= 0x80) return false;
  return true;
}

}  // namespace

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

extern "C" char* emu_acp_name_dup(const char* name, DWORD* error) {
  if (name == nullptr) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  if (is_ascii(name)) {
    char* copy = strdup(name);
    if (copy == nullptr) *error = ERROR_NOT_ENOUGH_MEMORY;
    return copy;
  }
  // Undecodable bytes become U+FFFD, which a name may hold, as on Windows.
  char16_t* wide = emu_reg_acp_to_utf16_dup(name);
  if (wide == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  char* name8 = emu_wide_name_dup(wide, error);
  free(wide);
  return name8;
}

extern "C" char* emu_acp_text_dup(const char* text) {
  if (is_ascii(text)) return strdup(text);
  char16_t* wide = emu_utf8_to_utf16_dup(text);
  if (wide == nullptr) return nullptr;
  char* out = nullptr;
  const int count = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (count > 0) out = static_cast<char*>(malloc(static_cast<size_t>(count)));
  if (out != nullptr && WideCharToMultiByte(CP_ACP, 0, wide, -1, out, count, nullptr, nullptr) != count) {
    free(out);
    out = nullptr;
  }
  free(wide);
  return out;
}

extern "C" size_t emu_acp_text_put(const char* text, char* field, size_t size) {
  memset(field, 0, size);
  const size_t room = size - 1;
  char* whole = emu_acp_text_dup(text);
  if (whole != nullptr && strlen(whole) <= room) {
    const size_t n = strlen(whole);
    memcpy(field, whole, n);
    free(whole);
    return n;
  }
  free(whole);
  // Too long (or not convertible whole): character by character, as far
  // as the field goes.
  char16_t* wide = emu_utf8_to_utf16_dup(text);
  size_t used = 0;
  for (size_t i = 0; wide != nullptr && wide[i] != 0;) {
    const size_t units = emu_is_high_surrogate(wide[i]) && emu_is_low_surrogate(wide[i + 1]) ? 2 : 1;
    char bytes[8];
    const int n =
        WideCharToMultiByte(CP_ACP, 0, wide + i, static_cast<int>(units), bytes, sizeof bytes, nullptr, nullptr);
    if (n <= 0 || used + static_cast<size_t>(n) > room) break;
    memcpy(field + used, bytes, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    i += units;
  }
  free(wide);
  return used;
}
