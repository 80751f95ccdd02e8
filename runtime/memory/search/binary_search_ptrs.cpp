// Binary searches of pointer arrays: compare sees the item pointers, not the
// addresses of the slots that hold them.
#include "runtime/memory/search/search.h"

static int32_t key_and_pointer(const void* key, const void* slot, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(key, *static_cast<void* const*>(slot));
}

extern "C" int32_t binary_search_ptrs(int32_t n, search_item_compare_fn compare, const void* key, void* const* pointers,
                                      int32_t* position) {
  return binary_search_array_data(n, key_and_pointer, sizeof(void*), key, pointers, position, &compare);
}

extern "C" int32_t binary_search_ptrs_index(int32_t n, search_item_compare_fn compare, const void* key,
                                            void* const* pointers) {
  int32_t position = 0;
  return binary_search_ptrs(n, compare, key, pointers, &position) ? position : -1;
}

struct slot_search {
  search_context_key_fn compare;
  void* context;
};

// The item is an entry of the slot table: the address of a slot of base,
// whose pointer the compare gets.
static int32_t context_and_slot(const void* unused, const void* entry, void* search) {
  slot_search* s = static_cast<slot_search*>(search);
  void* const* slot = *static_cast<void* const* const*>(entry);
  return s->compare(s->context, *slot);
}

extern "C" int32_t binary_search_slots(int32_t n, search_context_key_fn compare, void* context, void* const* base,
                                       void* const* const* slots) {
  if (base == nullptr || slots == nullptr) return -1;
  slot_search s = {compare, context};
  int32_t position = 0;
  if (!binary_search_array_data(n, context_and_slot, sizeof(void*), nullptr, slots, &position, &s)) return -1;
  return (int32_t)(slots[position] - base);
}
