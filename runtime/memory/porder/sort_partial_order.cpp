// The simple partial-order sort: a pairwise compare, sweeps in index order
// that place every item whose predecessors are placed, then the array
// permuted in place; a loop leaves the array as it was.
#include <stdint.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

struct edge {
  int32_t from;
  int32_t to;
};

// A block of count elements of size bytes; null when it cannot be had (the
// size is checked in 64 bits so that it never wraps).
void* block(int64_t count, int64_t size) {
  int64_t bytes = count * size;
  if (bytes <= 0 || bytes > (int64_t)MEMMGR_MAX_BLOCK) return nullptr;
  return memmgr_getmem((uint32_t)bytes);
}

// The work arrays of one sort, freed together.
struct work {
  edge* edges = nullptr;     // xarray
  int32_t* first = nullptr;  // n + 1 offsets into successors
  int32_t* successors = nullptr;
  int32_t* predecessors = nullptr;
  uint8_t* placed = nullptr;
  void** order = nullptr;
  ~work() {
    xar_free(&edges);
    memmgr_freemem(first);
    memmgr_freemem(successors);
    memmgr_freemem(predecessors);
    memmgr_freemem(placed);
    memmgr_freemem(order);
  }
};

// Asks the compare once per pair; 0 when memory runs out.
int32_t collect_edges(work& w, char* items, int32_t n, int32_t size, porder_compare_fn compare, void* context) {
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = i + 1; j < n; j++) {
      int32_t c = compare(items + (size_t)i * size, items + (size_t)j * size, context);
      if (c == 0) continue;
      edge e = c < 0 ? edge{i, j} : edge{j, i};
      if (xar_alloc_or_append(&w.edges, 1, sizeof(edge), 64, &e) == nullptr) return 0;
    }
  }
  return 1;
}

// Successor lists as one array with per-item offsets.
int32_t index_edges(work& w, int32_t n) {
  int32_t m = xar_count(&w.edges);
  w.first = static_cast<int32_t*>(block((int64_t)n + 1, sizeof(int32_t)));
  w.predecessors = static_cast<int32_t*>(block(n, sizeof(int32_t)));
  w.placed = static_cast<uint8_t*>(block(n, 1));
  w.order = static_cast<void**>(block(n, sizeof(void*)));
  w.successors = m > 0 ? static_cast<int32_t*>(block(m, sizeof(int32_t))) : nullptr;
  if (w.first == nullptr || w.predecessors == nullptr || w.placed == nullptr || w.order == nullptr ||
      (m > 0 && w.successors == nullptr))
    return 0;
  for (int32_t k = 0; k < m; k++) {
    w.first[w.edges[k].from + 1]++;
    w.predecessors[w.edges[k].to]++;
  }
  for (int32_t i = 0; i < n; i++) w.first[i + 1] += w.first[i];
  // Filled in edge order, so each list keeps the order of the pairs.
  int32_t* next = static_cast<int32_t*>(block((int64_t)n + 1, sizeof(int32_t)));
  if (next == nullptr) return 0;
  for (int32_t i = 0; i <= n; i++) next[i] = w.first[i];
  for (int32_t k = 0; k < m; k++) w.successors[next[w.edges[k].from]++] = w.edges[k].to;
  memmgr_freemem(next);
  return 1;
}

}  // namespace

extern "C" int32_t sort_partial_order(void* array, int32_t n, int32_t item_size, porder_compare_fn compare,
                                      void* context) {
  if (n < 2) return 0;
  if (array == nullptr || item_size <= 0 || compare == nullptr) {
    dbg_err_crash_fmt("sort_partial_order", "Invalid Input");
    return 1;
  }
  char* items = static_cast<char*>(array);
  work w;
  // Out of memory the order is unknown: the array stays and the sort fails.
  if (!collect_edges(w, items, n, item_size, compare, context) || !index_edges(w, n)) return 1;
  int32_t count = 0;
  int32_t placed_in_sweep;
  do {
    placed_in_sweep = 0;
    for (int32_t i = 0; i < n; i++) {
      if (w.placed[i] || w.predecessors[i] > 0) continue;
      w.placed[i] = 1;
      w.order[count++] = items + (size_t)i * item_size;
      placed_in_sweep++;
      for (int32_t k = w.first[i]; k < w.first[i + 1]; k++) w.predecessors[w.successors[k]]--;
    }
  } while (count < n && placed_in_sweep > 0);
  if (count < n) return 1;
  ORDER_ARRAY(n, array, w.order, item_size);
  return 0;
}
