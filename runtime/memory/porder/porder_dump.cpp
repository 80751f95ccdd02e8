// Debugging output of the graded partial-order sort: the node dump (to
// "nodelist.dat" or the toolkit's standard output) and the loops through one
// node (to the console). The loop walk keeps its path on the heap.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/porder/porder.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

typedef void (*dump_sink)(void* target, const char* format, ...);

// Each piece is formatted here and written through the file access layer's
// handle, which the base reaches only through the services table.
void to_file(void* target, const char* format, ...) {
  char text[256];
  va_list va;
  va_start(va, format);
  vsnprintf(text, sizeof text, format, va);
  va_end(va);
  tk_pfa_puts(static_cast<struct pfa*>(target), text);
}

void to_stdout(void* target, const char* format, ...) {
  (void)target;
  va_list va;
  va_start(va, format);
  tk_out_vprintf(format, va);
  va_end(va);
}

const char* kind_letter(int32_t flags) {
  switch (flags) {
    case SORTPARTL_KIND_S: return "S";
    case SORTPARTL_KIND_R: return "R";
    case SORTPARTL_KIND_H: return "H";
    case SORTPARTL_KIND_U: return "U";
    default: return "";
  }
}

void dump_nodes(const sortpartl_node* nodes, int32_t n, dump_sink write, void* target) {
  if (nodes == nullptr) return;
  for (int32_t i = 0; i < n; i++) {
    const sortpartl_node* node = &nodes[i];
    write(target, "Node %-7d: depth %d, n_u_p %d\n", i, node->depth, node->n_unplaced_parents);
    write(target, "     %-7s  ", " ");
    int32_t count = xar_count(&node->refs);
    for (int32_t k = 0; k < count; k++) write(target, "%s%d ", kind_letter(node->refs[k].flags), node->refs[k].target);
    write(target, "\n");
  }
}

}  // namespace

extern "C" void sortpartl_dump_nodes_to_file(const sortpartl_node* nodes, int32_t n) {
  // The name is relative to the current directory.
  struct pfa* file = tk_pfa_open_name("nodelist.dat", "wL", 0);
  if (file == nullptr) {
    tk_console_printf("Can't open file, exiting\n");
    return;
  }
  dump_nodes(nodes, n, to_file, file);
  tk_pfa_dispose(&file);
}

extern "C" void sortpartl_dump_nodes_to_stdout(const sortpartl_node* nodes, int32_t n) {
  dump_nodes(nodes, n, to_stdout, nullptr);
}

extern "C" void sortpartl_print_loops_from(const sortpartl_node* nodes, int32_t n, int32_t start) {
  if (nodes == nullptr || start < 0 || start >= n || (int64_t)n * 8 > (int64_t)MEMMGR_MAX_BLOCK) return;
  struct step {
    int32_t node;
    int32_t ref;  // the next reference to follow
  };
  step* path = static_cast<step*>(memmgr_getmem((uint32_t)n * sizeof(step)));
  uint8_t* visited = static_cast<uint8_t*>(memmgr_getmem((uint32_t)n));
  if (path != nullptr && visited != nullptr) {
    // Marks are never cleared: each node is entered once.
    visited[start] = 1;
    path[0] = {start, 0};
    int32_t length = 1;
    while (length > 0) {
      step* top = &path[length - 1];
      const sortpartl_node* node = &nodes[top->node];
      if (top->ref >= xar_count(&node->refs)) {
        length--;
        continue;
      }
      int32_t t = node->refs[top->ref++].target;
      if (t == start) {
        tk_console_printf("Found a loop for %d!  Length = %d:\n", start, length);
        for (int32_t k = 0; k < length; k++) tk_console_printf("   %d\n", path[k].node);
        tk_console_printf("   %d\n", start);
        tk_console_printf("\n");
      } else if (t >= 0 && t < n && !visited[t]) {
        visited[t] = 1;
        path[length++] = {t, 0};
      }
    }
  }
  memmgr_freemem(path);
  memmgr_freemem(visited);
}
