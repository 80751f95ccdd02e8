// The listing of the trail variables, rebuilt at each call and owned here,
// and the reset that tests use.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/trail/trl_variables_internal.h"
#include "runtime/text/pro_format.h"

namespace {

char16_t** g_listing = nullptr;

void free_listing() {
  if (g_listing == nullptr) return;
  const int32_t n = xar_count(&g_listing);
  for (int32_t i = 0; i < n; ++i)
    if (g_listing[i] != nullptr) memmgr_freemem(g_listing[i]);
  xar_free(&g_listing);
}

}  // namespace

extern "C" char16_t** trl_list_variables(void) {
  free_listing();
  const trl_row* rows = trl_table();
  const int32_t n = rows != nullptr ? xar_count(&rows) : 0;
  if (n == 0) return nullptr;
  g_listing = static_cast<char16_t**>(xar_alloc_global(n, sizeof(char16_t*), 1));
  if (g_listing == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) g_listing[i] = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    // A name, a blank and a value within their limits always fit.
    g_listing[i] = static_cast<char16_t*>(memmgr_getmem(TRL_LIST_UNITS * sizeof(char16_t)));
    if (g_listing[i] == nullptr) {
      free_listing();
      return nullptr;
    }
    pro_swprintf(g_listing[i], "%ws %ws", rows[i].name, rows[i].value);
  }
  return g_listing;
}

extern "C" void trl_reset_variables(void) {
  free_listing();
  trl_table_free();
}
