// setlocale(LC_ALL) of the C library as the start-ups use it.
//
// The emulated system's ANSI code page is UTF-8 by default (under a UTF-8
// Linux locale). Windows with UTF-8 as its system code page makes UTF-8 the
// default ANSI code page of every locale, so there a locale named without a
// code page uses UTF-8, and the native code page the start-up reads from the
// C library's answer agrees with the system's.
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "emu/win32/text/codepage.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/session/unicode_init_internal.h"

extern "C" const char* btk_locale_set_all(const char* name) {
  if (name == nullptr) return nullptr;
  if (GetACP() == CP_UTF8 && strchr(name, '.') == nullptr && strcmp(name, "C") != 0 && name[0] != '\0') {
    char utf8_name[160];
    const int n = snprintf(utf8_name, sizeof utf8_name, "%s.utf8", name);
    if (n > 0 && static_cast<size_t>(n) < sizeof utf8_name) {
      const char* answer = crt_setlocale(LC_ALL, utf8_name);
      if (answer != nullptr) return answer;
    }
  }
  return crt_setlocale(LC_ALL, name);
}
