// Splitting a narrow text into a list of its words, narrow or wide. The
// word buffer has a fixed size and the scan a width one below it, so a
// longer word is taken in pieces that fit.
#include <string.h>

#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"

namespace {

static_assert(PRO_STRING_LIST_LINE == 10000, "the scan widths below are the word buffer's size less one");

// Appends a heap copy of the word; false (list freed) when memory runs out.
template <typename T>
bool append_word(T*** list, const T* word) {
  if (pro_lists::insert_copy(list, -1, word) != 0) return true;
  xar_free_with_items(list);
  return false;
}

}  // namespace

extern "C" pro_string_list pro_string_list_split(const char* text) {
  if (text == nullptr) return nullptr;
  pro_string_list list = pro_lists::new_list<char>();
  if (list == nullptr) return nullptr;
  char word[PRO_STRING_LIST_LINE];
  const char* rest = text;
  int32_t used = 0;
  // A word is never empty, so every round moves on.
  while (pro_sscanf(rest, "%9999s%n", word, &used) == 1 && used > 0) {
    if (!append_word(&list, static_cast<const char*>(word))) return nullptr;
    rest += used;
  }
  return list;
}

extern "C" pro_wstring_list pro_wstring_list_split(const char* text) {
  if (text == nullptr) return nullptr;
  pro_wstring_list list = pro_lists::new_list<char16_t>();
  if (list == nullptr) return nullptr;
  char16_t word[PRO_STRING_LIST_LINE];
  const char* rest = text;
  for (;;) {
    int32_t used = 0;
    word[0] = 0;
    if (pro_sscanf(rest, "%9999ws%n", word, &used) != 1) break;
    rest += used;
    if (word[0] == 0) {
      // The scan skips only single-byte white space; a word that starts
      // with a longer white-space character comes back empty. Step over
      // that character.
      const int32_t length = btk_utf8_seq_to_utf16(nullptr, 2, rest, (int32_t)strnlen(rest, 4));
      if (length <= 0) break;
      rest += length;
      continue;
    }
    if (!append_word(&list, static_cast<const char16_t*>(word))) return nullptr;
  }
  return list;
}
