// Finding the language record of a detected locale in the sorted indexes.
#include <stdlib.h>

#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/session/unicode_init_internal.h"

namespace {

int32_t search(const btk_language_info* const* index, btk_language_info* key,
               int (*compare)(const void*, const void*)) {
  const btk_language_info* key_pointer = key;
  // The index holds pointers and bsearch passes element addresses, so the key is a pointer to a
  // pointer too. The index must be sorted by the same compare.
  const void* found = bsearch(&key_pointer, index, BTK_LANGUAGE_ROWS, sizeof index[0], compare);
  return found != nullptr ? (*static_cast<const btk_language_info* const*>(found))->id : -1;
}

}  // namespace

extern "C" int32_t btk_lang_find_record(const char* posix, const char* language) {
  btk_language_info key = {};
  key.posix = posix;
  int32_t id = search(btk_lang_by_posix, &key, btk_lang_cmp_posix);
  if (id >= 0) return id;
  // Without a row for the full name the language alone decides: "de_XX" can still find a "de" row.
  key.iso639 = language;
  return search(btk_lang_by_iso, &key, btk_lang_cmp_iso);
}
