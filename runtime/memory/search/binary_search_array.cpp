// Binary search with insert position over fixed-size items, through the
// halving of search.h; among equal items it finds one of them, not
// necessarily the first. The other item searches adapt their compare to it.
#include "runtime/memory/search/search.h"

extern "C" int32_t binary_search_array_data(int32_t n, search_key_compare_fn compare, int32_t item_size,
                                            const void* key, const void* items, int32_t* position, void* data) {
  const char* base = static_cast<const char*>(items);
  return search_halving(
      n, [&](int32_t i) { return compare(key, base + (size_t)i * item_size, data); }, position);
}

static int32_t key_and_item(const void* key, const void* item, void* compare) {
  return (*static_cast<search_item_compare_fn*>(compare))(key, item);
}

extern "C" int32_t binary_search_array(int32_t n, search_item_compare_fn compare, int32_t item_size, const void* key,
                                       const void* items, int32_t* position) {
  return binary_search_array_data(n, key_and_item, item_size, key, items, position, &compare);
}

extern "C" int32_t binary_search_array_index(int32_t n, search_item_compare_fn compare, int32_t item_size,
                                             const void* key, const void* items) {
  int32_t position = 0;
  return binary_search_array(n, compare, item_size, key, items, &position) ? position : -1;
}

// The context is the key, and it comes first.
static int32_t context_and_item(const void* context, const void* item, void* compare) {
  return (*static_cast<search_context_key_fn*>(compare))(const_cast<void*>(context), item);
}

extern "C" int32_t binary_search_with_context(int32_t n, search_context_key_fn compare, void* context,
                                              const void* items, int32_t item_size) {
  int32_t position = 0;
  return binary_search_array_data(n, context_and_item, item_size, context, items, &position, &compare) ? position : -1;
}
