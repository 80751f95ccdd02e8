// Circles in the report: each loop's node list from its smallest index, the
// first repeated at the end. A loop met again (in cut mode after report
// mode, or from another start) is not appended twice: an index of the
// circles this sort recorded, a red-black tree ordered by the node lists,
// gives the number it already has.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// What the index holds: a circle's nodes and its number in the report.
struct indexed_circle {
  const int32_t* nodes;
  int32_t count;
  int32_t number;
};

int32_t compare_circles(const void* a, const void* b) {
  const indexed_circle* x = static_cast<const indexed_circle*>(a);
  const indexed_circle* y = static_cast<const indexed_circle*>(b);
  if (x->count != y->count) return x->count < y->count ? -1 : 1;
  for (int32_t i = 0; i < x->count; i++) {
    if (x->nodes[i] != y->nodes[i]) return x->nodes[i] < y->nodes[i] ? -1 : 1;
  }
  return 0;
}

#define CIRCLE_ZONE_BLOCK 4096u

}  // namespace

extern "C" void sortpartl_free_circle_index(sortpartl_search* search) {
  free_rb_btree(&search->circle_index);
  if (search->circle_zone != nullptr) mem_zone_free(search->circle_zone);
  search->circle_zone = nullptr;
}

extern "C" int32_t sortpartl_record_circle(sortpartl_search* search, const int32_t* nodes, int32_t count) {
  SPOC* report = search->report;
  if (report == nullptr) return -1;
  if (search->circle_index == nullptr) {
    search->circle_index = create_rb_btree(0);
    search->circle_zone = mem_zone_create(nullptr, CIRCLE_ZONE_BLOCK, MEM_ZONE_OWNED);
    if (search->circle_index == nullptr || search->circle_zone == nullptr) {
      search->out_of_memory = 1;
      return -1;
    }
  }
  indexed_circle key = {nodes, count, -1};
  btree_node* found = find_btree_node(search->circle_index, &key, compare_circles);
  if (found != nullptr) return static_cast<indexed_circle*>(found->data)->number;

  int32_t* circle = static_cast<int32_t*>(xar_alloc_global(count, sizeof(int32_t), 1));
  indexed_circle* entry = static_cast<indexed_circle*>(mem_zone_getmem(search->circle_zone, sizeof(indexed_circle)));
  if (circle == nullptr || entry == nullptr ||
      xar_alloc_or_append(&report->circles, 1, sizeof(int32_t*), 4, &circle) == nullptr) {
    xar_free(&circle);
    search->out_of_memory = 1;
    return -1;
  }
  memcpy(circle, nodes, (size_t)count * sizeof(int32_t));
  *entry = {circle, count, xar_count(&report->circles) - 1};
  if (insert_into_rb_btree(search->circle_index, entry, compare_circles) == nullptr) search->out_of_memory = 1;
  return entry->number;
}

extern "C" int32_t sortpartl_record_stack_loop(sortpartl_search* search, int32_t first, int32_t last) {
  int32_t length = last - first + 1;
  // No stack entries, no loop: nothing to record (and no node to close it).
  if (search->report == nullptr || length < 1) return -1;
  int32_t smallest = first;
  for (int32_t e = first; e <= last; e++) {
    const sortpartl_stack_entry* entry = &search->stack[e];
    const sortpartl_node* node = &search->nodes[entry->node];
    // Loops through a weak "S" edge are not shown to the caller.
    if (sortpartl_kind(&node->refs[entry->ref]) == SORTPARTL_KIND_S) return -1;
    if (entry->node < search->stack[smallest].node) smallest = e;
  }
  int32_t small[16];
  int32_t* nodes = length + 1 <= 16 ? small : static_cast<int32_t*>(memmgr_getmem((uint32_t)(length + 1) * 4u));
  if (nodes == nullptr) {
    search->out_of_memory = 1;
    return -1;
  }
  for (int32_t k = 0; k < length; k++) nodes[k] = search->stack[first + (smallest - first + k) % length].node;
  nodes[length] = nodes[0];
  int32_t number = sortpartl_record_circle(search, nodes, length + 1);
  if (nodes != small) memmgr_freemem(nodes);
  return number;
}
