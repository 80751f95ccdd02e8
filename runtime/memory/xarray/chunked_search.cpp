// Search of a list of sorted chunks whose items are in order across the
// chunks: the first items of the chunks pick the chunk, a binary search of
// that chunk does the rest.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/merge_sorted.h"
#include "runtime/memory/xarray/xarray_access.h"

static void put(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

extern "C" int32_t chunked_search(search_item_compare_fn compare, const void* key, const void* chunks,
                                  int32_t item_size, int32_t* index, int32_t* chunk, int32_t* index_in_chunk) {
  char* const* list = static_cast<char* const*>(chunks);
  int32_t count = xar_count(&list);
  // The chunk whose first item is the last one below the key, and where its
  // items start overall.
  int32_t below = -1, below_start = 0;
  int32_t start = 0;
  for (int32_t c = 0; c < count; c++) {
    const char* items = list[c];
    int32_t n = xar_count(&items);
    if (n == 0) continue;
    // A wrong item size would read past the chunk.
    if (xar_head(items)->elem_size != item_size) {
      dbg_err_crash_fmt("chunked_search", "item size %d does not match the chunks", item_size);
      below = -1;
      break;
    }
    // With one chunk the binary search alone decides.
    int32_t r = count == 1 ? 1 : compare(key, items);
    if (r == 0) {
      put(index, start);
      put(chunk, c);
      put(index_in_chunk, 0);
      return 1;
    }
    if (r < 0) break;
    below = c;
    below_start = start;
    start += n;
  }
  if (below < 0) {
    put(index, 0);
    put(chunk, 0);
    put(index_in_chunk, 0);
    return 0;
  }
  const char* items = list[below];
  int32_t at = 0;
  int32_t found = binary_search_array(xar_count(&items), compare, item_size, key, items, &at);
  put(index, below_start + at);
  put(chunk, below);
  put(index_in_chunk, at);
  return found;
}
