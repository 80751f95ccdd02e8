// The C runtime's locale: one name per category, and the code page of
// LC_CTYPE that the multibyte functions use.
#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <atomic>

#include "emu/win32/text/codepage_locale.h"
#include "emu/crt/crt_locale.h"

namespace {

// Keeps a locale name and a code page for each category and answers setlocale queries from them. A
// new name is first resolved into a canonical answer and a code page, as a Windows locale name
// and, failing that, as a POSIX one; only then are the selected categories overwritten, so a
// refused name changes nothing. The tables are read and written under one lock, while the code
// page of LC_CTYPE is also published in an atomic that the multibyte side reads without it.
constexpr size_t kNameSize = 160;

// The categories of the Windows C runtime, in the order of its composite
// names.
struct Category {
  int id;
  const char* label;
};
// The position here is also the index into g_names and g_code_pages. A category that is not
// listed, such as LC_MESSAGES, is refused with null; LC_ALL is handled apart.
constexpr Category kCategories[] = {
    {LC_COLLATE, "LC_COLLATE"}, {LC_CTYPE, "LC_CTYPE"}, {LC_MONETARY, "LC_MONETARY"},
    {LC_NUMERIC, "LC_NUMERIC"}, {LC_TIME, "LC_TIME"},
};
constexpr int kCount = sizeof kCategories / sizeof kCategories[0];

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
// The initialiser needs one "C" per entry of kCategories: an entry added there without one here
// would start with an empty name.
char g_names[kCount][kNameSize] = {"C", "C", "C", "C", "C"};
// Room for the composite answer: each category has 160 bytes for its name and 16 more for label,
// '=' and ';', which take at most 13, so the appending in answer_all is not cut short.
char g_answer[kCount * (kNameSize + 16)];
// 0 stands for the "C" locale, which has no code page of its own.
std::atomic<UINT> g_ctype_code_page{0};
UINT g_code_pages[kCount] = {};

int category_index(int category) {
  for (int i = 0; i < kCount; ++i)
    if (kCategories[i].id == category) return i;
  return -1;
}

bool all_digits(const char* text, size_t length) {
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The code page named after a Windows locale's '.', 0 when refused.
UINT code_page_suffix(const char* text, size_t length, const emu_locale_row* row) {
  if (length == 0) return row->ansi_code_page;
  if (all_digits(text, length)) {
    UINT value = 0;
    // The bound on value stops the loop before a long digit string can overflow: 4294968548 ends
    // as 429496, not as a wrapped number that might pass for a real code page.
    for (size_t i = 0; i < length && value < 100000; ++i) value = value * 10 + static_cast<UINT>(text[i] - '0');
    return IsValidCodePage(value) ? value : 0;
  }
  if (length == 3 && strncasecmp(text, "ACP", 3) == 0) return row->ansi_code_page;
  if (length == 3 && strncasecmp(text, "OCP", 3) == 0) return GetOEMCP();
  return emu_cp_of_codeset(text, length) == CP_UTF8 ? CP_UTF8 : 0;
}

// A POSIX name: "C.codeset", "POSIX", or "ll[_CC][.codeset][@modifier]".
bool resolve_posix(const char* name, UINT* code_page) {
  // "de_DE.UTF-8@euro" gives a base of 5 and a codeset of 5 characters; the modifier has no
  // influence on the code page.
  const size_t base = strcspn(name, ".@");
  const char* dot = name[base] == '.' ? name + base + 1 : nullptr;
  const size_t codeset_length = dot != nullptr ? strcspn(dot, "@") : 0;
  if ((base == 1 && name[0] == 'C') || (base == 5 && strncmp(name, "POSIX", 5) == 0)) {
    *code_page = dot != nullptr ? emu_cp_of_codeset(dot, codeset_length) : 0;
    // A bare "C" or "POSIX" succeeds with code page 0, but a codeset that is given and not
    // recognised fails.
    return dot == nullptr || *code_page != 0;
  }
  const emu_locale_row* row = emu_locale_by_posix(name, base);
  if (row == nullptr) return false;
  *code_page = dot != nullptr ? emu_cp_of_codeset(dot, codeset_length) : row->ansi_code_page;
  return *code_page != 0;
}

// Resolves a locale name into its answer and LC_CTYPE code page.
bool resolve(const char* name, char* answer, UINT* code_page) {
  if (strcmp(name, "C") == 0) {
    snprintf(answer, kNameSize, "C");
    *code_page = 0;
    return true;
  }
  const char* dot = strchr(name, '.');
  const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : strlen(name);
  // An empty base covers both "" and a lone suffix such as ".1252", which keeps the user's
  // language and changes only the code page.
  const emu_locale_row* row = base == 0 ? emu_locale_by_langid(GetUserDefaultLangID()) : emu_locale_by_name(name, base);
  if (row == nullptr && base == 0) row = emu_locale_by_langid(0x0409);
  if (row != nullptr) {
    // "" takes the ANSI code page, as the user's default locale does.
    UINT cp = name[0] == '\0'
                  ? GetACP()
                  : code_page_suffix(dot != nullptr ? dot + 1 : "", dot != nullptr ? strlen(dot + 1) : 0, row);
    // Once the language is known, a refused code page ends the search; the name is not tried again
    // as a POSIX one.
    if (cp == 0) return false;
    if (cp == CP_UTF8)
      snprintf(answer, kNameSize, "%s_%s.utf8", row->language, row->country);
    else
      snprintf(answer, kNameSize, "%s_%s.%u", row->language, row->country, cp);
    *code_page = cp;
    return true;
  }
  if (!resolve_posix(name, code_page)) return false;
  // An overlong name is refused rather than cut, since the stored answer is the caller's own text
  // here.
  if (strlen(name) >= kNameSize) return false;
  snprintf(answer, kNameSize, "%s", name);
  return true;
}

// The caller must hold g_lock, because this reads g_names and may rewrite g_answer. Equal names
// collapse into one, so "C" everywhere gives "C" and not a list.
const char* answer_all() {
  bool same = true;
  for (int i = 1; i < kCount; ++i) same = same && strcmp(g_names[i], g_names[0]) == 0;
  if (same) return g_names[0];
  size_t used = 0;
  for (int i = 0; i < kCount; ++i)
    used += static_cast<size_t>(snprintf(g_answer + used, sizeof g_answer - used, "%s%s=%s", i > 0 ? ";" : "",
                                         kCategories[i].label, g_names[i]));
  return g_answer;
}

}  // namespace

extern "C" char* crt_setlocale(int category, const char* locale) {
  // kCount serves as the index for LC_ALL, one past the last real category.
  const int index = category == LC_ALL ? kCount : category_index(category);
  if (index < 0) return nullptr;
  pthread_mutex_lock(&g_lock);
  const char* result = nullptr;
  char answer[kNameSize];
  UINT code_page = 0;
  if (locale == nullptr) {
    result = index == kCount ? answer_all() : g_names[index];
  } else if (resolve(locale, answer, &code_page)) {
    for (int i = 0; i < kCount; ++i) {
      if (index != kCount && i != index) continue;
      memcpy(g_names[i], answer, kNameSize);
      g_code_pages[i] = code_page;
    }
    // Stored after any successful change; when LC_CTYPE was not selected, this only repeats its
    // current value.
    g_ctype_code_page.store(g_code_pages[category_index(LC_CTYPE)]);
    result = index == kCount ? answer_all() : g_names[index];
  }
  // The answer is copied so that it stays valid while other categories
  // change.
  char* copy = nullptr;
  if (result != nullptr) {
    static char s_result[sizeof g_answer];
    snprintf(s_result, sizeof s_result, "%s", result);
    copy = s_result;
  }
  pthread_mutex_unlock(&g_lock);
  return copy;
}

extern "C" UINT crt_locale_code_page(void) { return g_ctype_code_page.load(); }
