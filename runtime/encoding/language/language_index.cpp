// The sorted indexes of the language rows that the start-up searches.
#include <stdlib.h>
#include <string.h>

#include "runtime/encoding/language/language_table.h"

// Builds lookup arrays that point into the static language rows rather than copying them. One call
// to btk_lang_build_indexes fills the record and name arrays, then sorts four pointer arrays, each
// with its own comparator. The arrays hold nulls until that call, and a binary search must use the
// comparator its array was sorted with.
btk_language_info* btk_lang_records[BTK_LANGUAGE_ROWS + 1];
const char* btk_lang_names[BTK_LANGUAGE_ROWS];
const btk_language_info* btk_lang_by_name[BTK_LANGUAGE_ROWS];
const btk_language_info* btk_lang_by_session[BTK_LANGUAGE_ROWS];
const btk_language_info* btk_lang_by_iso[BTK_LANGUAGE_ROWS];
const btk_language_info* btk_lang_by_posix[BTK_LANGUAGE_ROWS];

namespace {

// qsort passes the address of an array element, itself a pointer, so a bsearch key must also be a
// pointer to a record pointer.
const btk_language_info* record_of(const void* p) { return *static_cast<const btk_language_info* const*>(p); }

int compare_text(const char* a, const char* b) {
  // strcmp cannot take null. A null against "en" gives 0 - 1 = -1, and two nulls compare equal.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  return strcmp(a, b);
}

void sorted_copy(const btk_language_info** index, int (*compare)(const void*, const void*)) {
  for (int32_t i = 0; i < BTK_LANGUAGE_ROWS; ++i) index[i] = &btk_language_table[i];
  // qsort promises no order for equal keys, so the two "zh" rows may land either way round.
  qsort(index, BTK_LANGUAGE_ROWS, sizeof index[0], compare);
}

}  // namespace

extern "C" int btk_lang_cmp_name(const void* a, const void* b) {
  return compare_text(record_of(a)->name, record_of(b)->name);
}

extern "C" int btk_lang_cmp_session(const void* a, const void* b) {
  const int32_t x = record_of(a)->session_id;
  const int32_t y = record_of(b)->session_id;
  return (x > y) - (x < y);
}

extern "C" int btk_lang_cmp_iso(const void* a, const void* b) {
  return compare_text(record_of(a)->iso639, record_of(b)->iso639);
}

extern "C" int btk_lang_cmp_posix(const void* a, const void* b) {
  return compare_text(record_of(a)->posix, record_of(b)->posix);
}

extern "C" void btk_lang_build_indexes(void) {
  btk_lang_records[0] = &btk_lang_detected;
  for (int32_t i = 0; i < BTK_LANGUAGE_ROWS; ++i) {
    // The cast only fits the array's type; rows from slot 1 on are const objects and must not be
    // written through it.
    btk_lang_records[i + 1] = const_cast<btk_language_info*>(&btk_language_table[i]);
    btk_lang_names[i] = btk_language_table[i].name;
  }
  sorted_copy(btk_lang_by_name, btk_lang_cmp_name);
  sorted_copy(btk_lang_by_session, btk_lang_cmp_session);
  sorted_copy(btk_lang_by_iso, btk_lang_cmp_iso);
  sorted_copy(btk_lang_by_posix, btk_lang_cmp_posix);
}
