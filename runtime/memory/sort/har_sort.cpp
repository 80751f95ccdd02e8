// Sorts of harrays: pointers across the chunks by an indexed quick sort,
// items through a sorted harray of their addresses and a cycle-following
// permutation across the chunks.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/sort/sort_internal.h"
#include "runtime/memory/xarray/xarray_access.h"

#define HAR_SORT_STACK_ITEM 512
#define HAR_SORT_POINTER_STEP 1024

// Chunk i / per_chunk holds element i at slot i % per_chunk.
struct chunk_table {
  char** chunks;
  int32_t per_chunk;
  int32_t item_size;
};

static char* element(const chunk_table* t, int64_t index) {
  return t->chunks[index / t->per_chunk] + (size_t)(index % t->per_chunk) * t->item_size;
}

// Checks what the index mapping relies on: every chunk of the element size,
// all but the last holding as many elements as chunk 0. The total count, or
// -1 (reported) when the harray is not in that shape.
static int32_t table_of(void* harray, const char* name, int32_t item_size, chunk_table* t) {
  char** list = reinterpret_cast<char**>(xar_load(harray));
  int32_t count = xar_count(&list);
  t->chunks = list;
  t->item_size = item_size;
  t->per_chunk = 0;
  if (count == 0 || list[0] == nullptr) return 0;
  t->per_chunk = xar_checked(list[0], name)->count;
  int64_t total = 0;
  for (int32_t c = 0; c < count; c++) {
    const xar_header* h = list[c] != nullptr ? xar_checked(list[c], name) : nullptr;
    bool last = c == count - 1;
    if (h == nullptr || h->elem_size != item_size || (last ? h->count > t->per_chunk : h->count != t->per_chunk) ||
        (t->per_chunk == 0 && h->count != 0)) {
      dbg_err_crash_fmt(name, "invalid harray");
      return -1;
    }
    total += h->count;
  }
  return (int32_t)total;
}

static void** pointer_at(void* table, int32_t index) {
  return reinterpret_cast<void**>(element(static_cast<chunk_table*>(table), index));
}

extern "C" void har_sort_ptrs(void* harray, search_item_compare_fn compare) {
  chunk_table t;
  int32_t n = table_of(harray, "har_sort_ptrs", sizeof(void*), &t);
  if (n < 2) return;
  if (xar_count(&t.chunks) == 1)
    sort_ptrs_with_data(n, sort_compare_pair, reinterpret_cast<void**>(t.chunks[0]), &compare);
  else
    quick_sort_indexed_range(0, n - 1, compare, pointer_at, &t);
}

// Chunk bases in address order, for finding the chunk of an address.
struct chunk_base {
  const char* base;
  int64_t first;  // overall index of the chunk's element 0
};

static int32_t by_base(const void* a, const void* b) {
  const char* x = static_cast<const chunk_base*>(a)->base;
  const char* y = static_cast<const chunk_base*>(b)->base;
  return (x > y) - (x < y);
}

// The overall index of the element at an address.
static int64_t index_of(const chunk_base* bases, int32_t count, const char* p, int32_t size) {
  // The last chunk whose base is at or below p; the first one is.
  const int32_t lo = search_partition(count - 1, [&](int32_t i) { return bases[i + 1].base <= p; });
  return bases[lo].first + (p - bases[lo].base) / size;
}

static int64_t* order_at(const chunk_table* order, int64_t k) { return reinterpret_cast<int64_t*>(element(order, k)); }

// Moves the items into the order given by the index table: entry k holds the
// overall index of the item that belongs at k. Each cycle of the permutation
// is followed once, through one saved item; entries are set to their own
// index on the way.
static void permute(const chunk_table* t, const chunk_table* order, int64_t n, char* saved) {
  for (int64_t k = 0; k < n; k++) {
    if (*order_at(order, k) == k) continue;
    memcpy(saved, element(t, k), t->item_size);
    int64_t j = k;
    for (;;) {
      int64_t* entry = order_at(order, j);
      int64_t from = *entry;
      *entry = j;
      if (from == k) {
        memcpy(element(t, j), saved, t->item_size);
        break;
      }
      memcpy(element(t, j), element(t, from), t->item_size);
      j = from;
    }
  }
}

// Sorts the items of a multi-chunk harray with the scratch it was given.
static void sort_across_chunks(const chunk_table* t, int32_t n, int32_t chunk_count, search_item_compare_fn compare,
                               void* addresses, chunk_base* bases, char* saved) {
  har_resize(addresses, n);
  chunk_table a;
  if (table_of(addresses, "har_sort_items", sizeof(char*), &a) != n) return;
  for (int32_t i = 0; i < n; i++) *reinterpret_cast<char**>(element(&a, i)) = element(t, i);
  har_sort_ptrs(addresses, compare);
  for (int32_t c = 0; c < chunk_count; c++) bases[c] = {t->chunks[c], (int64_t)c * t->per_chunk};
  sort_items(chunk_count, by_base, bases, sizeof(chunk_base));
  // Each address becomes, in place, the index of its item.
  for (int32_t i = 0; i < n; i++) {
    char** slot = reinterpret_cast<char**>(element(&a, i));
    int64_t index = index_of(bases, chunk_count, *slot, t->item_size);
    memcpy(slot, &index, sizeof index);
  }
  permute(t, &a, n, saved);
}

extern "C" void har_sort_items(void* harray, search_item_compare_fn compare, int32_t item_size) {
  if (item_size <= 0) {
    dbg_err_crash_fmt("har_sort_items", "invalid item size %d", item_size);
    return;
  }
  chunk_table t;
  int32_t n = table_of(harray, "har_sort_items", item_size, &t);
  if (n < 2) return;
  int32_t chunk_count = xar_count(&t.chunks);
  if (chunk_count == 1) {
    sort_items(n, compare, t.chunks[0], item_size);
    return;
  }
  // The item addresses may be too many for one block: they go in a harray.
  char** addresses = static_cast<char**>(har_alloc_global(sizeof(char*), HAR_SORT_POINTER_STEP));
  chunk_base* bases = static_cast<chunk_base*>(memmgr_getmem((uint32_t)chunk_count * sizeof(chunk_base)));
  char stack_item[HAR_SORT_STACK_ITEM];
  char* saved = item_size <= HAR_SORT_STACK_ITEM ? stack_item : static_cast<char*>(memmgr_getmem((uint32_t)item_size));
  if (addresses != nullptr && bases != nullptr && saved != nullptr)
    sort_across_chunks(&t, n, chunk_count, compare, &addresses, bases, saved);
  if (saved != stack_item) memmgr_freemem(saved);
  memmgr_freemem(bases);
  har_free(&addresses);
}
