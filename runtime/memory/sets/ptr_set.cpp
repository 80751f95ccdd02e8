// Sorted sets of pointers, ordered as unsigned 64-bit numbers.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/search/search.h"
#include "runtime/memory/sets/set_forms_internal.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray_access.h"

// Keeps pointers as ascending 64-bit keys in an xarray. Every operation goes through
// ptr_set_find_or_insert, which searches once and then returns the match, inserts at the searched
// position or gives -1. Contains, add and remove reach it through the shared forms, because they
// answer with the found flag and not with the position.
#define PTR_SET_STEP 2

namespace {

// The set's find-or-insert for one pointer, for the forms.
auto by_pointer(void* set, const void* pointer) {
  // Captures by value, so the callable holds its own copies of both pointers.
  return [=](int32_t insert, int32_t* found) { return ptr_set_find_or_insert(set, pointer, insert, found); };
}

}  // namespace

extern "C" int32_t ptr_set_find_or_insert(void* set, const void* pointer, int32_t insert, int32_t* found) {
  if (found != nullptr) *found = 0;
  if (set == nullptr) return -1;
  char* data = xar_load(set);
  if (data != nullptr && xar_checked(data, "ptr_set_find_or_insert")->elem_size != sizeof(uint64_t)) {
    dbg_err_crash_fmt("ptr_set_find_or_insert", "not a set of pointers");
    return -1;
  }
  uint64_t key = (uint64_t)(uintptr_t)pointer;
  int32_t at = 0;
  int32_t present = search_number(reinterpret_cast<const uint64_t*>(data), xar_count(set), key, &at);
  if (found != nullptr) *found = present;
  // A present pointer gives its position whatever insert says, so duplicates never arise.
  if (present) return at;
  if (!insert) return -1;
  if (data == nullptr) {
    data = static_cast<char*>(xar_alloc_global(0, sizeof(uint64_t), PTR_SET_STEP));
    if (data == nullptr) return -1;
    // The new array must reach the caller's pointer first, because the insert below works through
    // set.
    xar_store(set, data);
  }
  if (xar_insert(set, at, 1, &key) == nullptr) return -1;
  return at;
}

extern "C" int32_t ptr_set_insert(void* set, const void* pointer) {
  // Gives the position for a new and a present pointer alike; ptr_set_add tells them apart.
  return ptr_set_find_or_insert(set, pointer, 1, nullptr);
}

extern "C" int32_t ptr_set_contains(void* set, const void* pointer) {
  return set_forms::found(by_pointer(set, pointer), 0);
}

extern "C" int32_t ptr_set_find(void* set, const void* pointer) {
  return ptr_set_find_or_insert(set, pointer, 0, nullptr);
}

extern "C" int32_t ptr_set_add(void* set, const void* pointer) { return set_forms::found(by_pointer(set, pointer), 1); }

extern "C" int32_t ptr_set_remove(void* set, const void* pointer) {
  return set_forms::remove(set, by_pointer(set, pointer));
}
