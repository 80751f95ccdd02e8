// Upper-cased heap copies of narrow and wide text.
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

// Case mapping keeps the length: ASCII letters stay one byte and the
// Latin-1 letters two in UTF-8, so the copy's size fits the result.
extern "C" char* pro_strdup_upper(const char* text) {
  if (text == nullptr) return nullptr;
  char* copy = heap_elements<char>(length_of(text) + 1);
  if (copy != nullptr) pro_str_toupper(text, copy);
  return copy;
}

extern "C" char16_t* pro_wcsdup_upper(const char16_t* text) {
  if (text == nullptr) return nullptr;
  char16_t* copy = heap_elements<char16_t>(length_of(text) + 1);
  if (copy != nullptr) btk_lang_wcs_toupper(text, copy);
  return copy;
}
