// The wide tokenizer: one process-wide position, one delimiter consumed
// per call.
#include "runtime/text/pro_wstring.h"

namespace {

char16_t* g_position = nullptr;

bool is_delimiter(char16_t c, const char16_t* delimiters) {
  for (const char16_t* d = delimiters; *d != 0; ++d)
    if (*d == c) return true;
  return false;
}

}  // namespace

extern "C" char16_t* pro_wcstok(char16_t* text, const char16_t* delimiters) {
  if (text != nullptr) g_position = text;
  if (g_position == nullptr || *g_position == 0) return nullptr;
  char16_t* token = g_position;
  // The earliest unit of the set ends the token.
  char16_t* p = token;
  if (delimiters != nullptr)
    while (*p != 0 && !is_delimiter(*p, delimiters)) ++p;
  else
    p += pro_wcslen(p);
  if (*p == 0) {
    g_position = nullptr;
  } else {
    *p = 0;
    g_position = p + 1;
  }
  return token;
}
