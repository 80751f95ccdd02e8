// Two fixed int lists that are looked up but never filled: their counts stay
// 0, so neither holds anything.
#include "runtime/memory/sets/int_array_internal.h"

static const int32_t first_list[12] = {0};
static const int32_t first_count = 0;
static const int32_t second_list[10] = {0};
static const int32_t second_count = 0;

static int32_t contains(const int32_t* list, int32_t count, int32_t key) {
  for (int32_t i = 0; i < count; i++)
    if (list[i] == key) return 1;
  return 0;
}

extern "C" int32_t static_int_list_contains_1(int32_t key) { return contains(first_list, first_count, key); }

extern "C" int32_t static_int_list_contains_2(int32_t key) { return contains(second_list, second_count, key); }
