// Lookups in pointer arrays and in {key, value} tables.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/ptrarray/ptrarray.h"

extern "C" int32_t ptr_array_find(void* const* pointers, const void* key, int32_t n) {
  if (pointers == nullptr) return -1;
  for (int32_t i = 0; i < n; i++) {
    if (pointers[i] == key) return i;
  }
  return -1;
}

extern "C" int32_t ptr_array_contains(void* const* pointers, const void* key, int32_t n) {
  return ptr_array_find(pointers, key, n) >= 0;
}

extern "C" void* key_table_lookup(const key_table_entry* table, int32_t key) {
  if (table == nullptr) return nullptr;
  for (; table->value != nullptr; table++) {
    if (table->key == key) return table->value;
  }
  return nullptr;
}

extern "C" void* get_func_from_functab(const key_table_entry* table, int32_t key) {
  if (table == nullptr) return nullptr;
  // The end entry is found first, so that entry `key` is read only when it
  // lies inside the table.
  int32_t length = 0;
  while (table[length].key != -1) length++;
  if (key >= 0 && key < length && table[key].key == key) return table[key].value;
  dbg_err_crash_fmt("get_func_from_functab", "functable[key].key != key:  fix the fucntable.");
  for (int32_t i = 0; i < length; i++) {
    if (table[i].key == key) return table[i].value;
  }
  return nullptr;
}

extern "C" key_table_entry* key_table_to_xarray(const key_table_entry* table) {
  if (table == nullptr) return nullptr;
  int32_t count = 1;  // the terminating entry comes along
  while (table[count - 1].value != nullptr) count++;
  return static_cast<key_table_entry*>(array_to_xar_copy(table, count, sizeof(key_table_entry), 1, nullptr));
}
