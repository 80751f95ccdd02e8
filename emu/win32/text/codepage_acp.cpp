// The emulated ANSI code page and the user's default language.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "emu/win32/text/codepage_locale.h"

namespace {

// The first of the variables that is set and not empty.
const char* first_set(const char* const* names) {
  // The list ends with a null pointer. An empty variable counts as unset, so LC_ALL="" lets the
  // next name decide.
  for (; *names != nullptr; ++names) {
    const char* value = getenv(*names);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

// A whole decimal number, or with "0x" a hexadecimal one, up to 0xFFFF.
bool parse_number(const char* text, uint32_t* value) {
  uint32_t base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  if (*text == '\0') return false;
  uint32_t n = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      return false;
    n = n * base + digit;
    // Checking after each digit keeps n at 0xFFFF or less before the next multiplication, so the
    // 32-bit arithmetic cannot wrap: "65536" goes from 6553 to 65536 and is refused.
    if (n > 0xFFFF) return false;
  }
  *value = n;
  // Zero counts as no number, so EMU_ACP=0 falls back to the locale instead of making GetACP
  // return CP_ACP itself.
  return n != 0;
}

}  // namespace

extern "C" UINT emu_cp_of_codeset(const char* codeset, size_t length) {
  static const struct {
    const char* name;
    UINT code_page;
  } kCodesets[] = {
      {"UTF-8", 65001},     {"utf8", 65001},    {"GBK", 936},         {"GB2312", 936},     {"GB18030", 54936},
      {"SJIS", 932},        {"Shift_JIS", 932}, {"EUC-KR", 949},      {"eucKR", 949},      {"BIG5", 950},
      {"EUC-JP", 20932},    {"eucJP", 20932},   {"ISO-8859-1", 1252}, {"ISO8859-1", 1252}, {"ISO-8859-15", 1252},
      {"ISO8859-15", 1252}, {"KOI8-R", 20866},  {"CP1251", 1251},     {"CP1252", 1252},
  };
  // The codeset may be a slice of a longer string, so its length is compared first; that also
  // keeps "GB" from matching "GBK".
  for (const auto& known : kCodesets)
    if (strlen(known.name) == length && strncasecmp(known.name, codeset, length) == 0) return known.code_page;
  return 0;
}

extern "C" UINT GetACP(void) {
  const char* forced = getenv("EMU_ACP");
  uint32_t value = 0;
  if (forced != nullptr && parse_number(forced, &value)) return value;
  static const char* const kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG", nullptr};
  // Only the first variable set is looked at: LC_ALL=C with LANG=zh_CN.GBK gives UTF-8, because
  // "C" has no dot and LANG is not reached.
  const char* locale = first_set(kLocaleVariables);
  if (locale != nullptr) {
    const char* dot = strchr(locale, '.');
    if (dot != nullptr) {
      const char* at = strchr(dot, '@');
      // The codeset runs from the dot to an @ modifier or the end: de_DE.ISO-8859-15@euro gives
      // the 11 characters ISO-8859-15, and so 1252.
      const size_t length = at != nullptr ? static_cast<size_t>(at - dot - 1) : strlen(dot + 1);
      const UINT code_page = emu_cp_of_codeset(dot + 1, length);
      if (code_page != 0) return code_page;
    }
  }
  // A UTF-8 locale, the C locale and unknown codesets alike.
  return CP_UTF8;
}

extern "C" UINT GetOEMCP(void) { return GetACP(); }

extern "C" UINT emu_cp_resolve(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP: return GetACP();
    default: return code_page;
  }
}

extern "C" LANGID GetUserDefaultLangID(void) {
  const char* forced = getenv("EMU_LANGID");
  uint32_t value = 0;
  // parse_number accepts nothing above 0xFFFF, so the cast to the 16-bit LANGID loses nothing.
  if (forced != nullptr && parse_number(forced, &value)) return static_cast<LANGID>(value);
  static const char* const kLanguageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", nullptr};
  const char* locale = first_set(kLanguageVariables);
  if (locale != nullptr) {
    // Codeset and modifier play no part in the language: pt_BR.UTF-8 is looked up by its first 5
    // characters, pt_BR.
    const size_t length = strcspn(locale, ".@");
    const emu_locale_row* row = emu_locale_by_posix(locale, length);
    if (row != nullptr) return row->langid;
  }
  return 0x0409;  // English (United States)
}
