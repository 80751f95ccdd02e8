// Lookup of a host function by name in the host's sorted function table.
#include "binding/startup/tk_startup.h"

#include <string.h>

extern "C" void* tk_lookup_host_func(const char* name) {
  const tk_host_func_entry* rows = tk_host_func_table;
  int32_t n = tk_host_func_count;
  if (rows == nullptr || n < 1 || name == nullptr) return nullptr;

  // Narrow [lo, hi] until at most two candidates remain; a name below row mid
  // cannot be row mid itself, so hi moves past it.
  int32_t lo = 0, hi = n - 1;
  while (lo + 1 < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (strcmp(name, rows[mid].name) < 0)
      hi = mid - 1;
    else
      lo = mid;
  }
  if (strcmp(rows[lo].name, name) == 0) return rows[lo].func;
  if (strcmp(rows[hi].name, name) == 0) return rows[hi].func;
  return nullptr;
}
