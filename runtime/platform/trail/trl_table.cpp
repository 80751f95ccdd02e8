// The table of trail variables: an xarray of rows sorted by name, looked up
// by binary search and grown by insertion at the search's position.
#include <string.h>

#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/trail/trl_variables_internal.h"
#include "runtime/text/pro_wstring.h"

namespace {

trl_row* g_table = nullptr;

// Rows added at each growth of the table.
constexpr int32_t kGrowthStep = 10;

int32_t compare_name(const void* key, const void* row) {
  return pro_wcscmp(static_cast<const char16_t*>(key), static_cast<const trl_row*>(row)->name);
}

// 1 when found; *index the row or the insert position (0 without a table).
int32_t search(const char16_t* name, int32_t* index) {
  *index = 0;
  if (g_table == nullptr) return 0;
  int32_t row_size = 0;
  xar_params(&g_table, &row_size, nullptr, nullptr, nullptr);
  return binary_search_array(xar_count(&g_table), compare_name, row_size, name, g_table, index);
}

// The units before the terminator, counting no further than limit + 1.
size_t bounded_length(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n <= limit && text[n] != 0) ++n;
  return n;
}

}  // namespace

trl_row* trl_table(void) { return g_table; }

void trl_table_free(void) {
  if (g_table != nullptr) xar_free(&g_table);
}

extern "C" int32_t trl_find_variable(const char16_t* name, const char16_t** value, int32_t* index) {
  int32_t at = 0;
  const int32_t found = name != nullptr ? search(name, &at) : 0;
  if (value != nullptr) *value = found ? g_table[at].value : nullptr;
  if (index != nullptr) *index = at;
  if (name == nullptr) return TRL_BAD_ARGUMENT;
  return found ? TRL_FOUND : TRL_NOT_FOUND;
}

extern "C" int32_t trl_set_variable(const char16_t* name, const char16_t* value) {
  if (name == nullptr || value == nullptr) return TRL_BAD_ARGUMENT;
  if (bounded_length(name, TRL_NAME_MAX) > TRL_NAME_MAX) return TRL_BAD_ARGUMENT;
  if (bounded_length(value, TRL_VALUE_MAX) > TRL_VALUE_MAX) return TRL_BAD_ARGUMENT;

  // Expansion may outgrow the value's limit by far: it goes to a work area
  // of its own, and only a result within the limit reaches the row.
  char16_t expanded[TRL_WORK_UNITS];
  if (!trl_expand_env_into(value, expanded, TRL_WORK_UNITS)) return TRL_BAD_ARGUMENT;
  if (pro_wcslen(expanded) > TRL_VALUE_MAX) return TRL_BAD_ARGUMENT;

  if (g_table == nullptr) {
    g_table = static_cast<trl_row*>(xar_alloc_global(0, sizeof(trl_row), kGrowthStep));
    if (g_table == nullptr) return TRL_NO_MEMORY;
  }
  int32_t index = 0;
  if (search(name, &index)) {
    pro_wcscpy(g_table[index].value, expanded);
    return TRL_FOUND;
  }
  trl_row row;
  memset(&row, 0, sizeof row);
  pro_wcscpy(row.name, name);
  pro_wcscpy(row.value, expanded);
  if (xar_insert(&g_table, index, 1, &row) == nullptr) return TRL_NO_MEMORY;
  return TRL_OK;
}
