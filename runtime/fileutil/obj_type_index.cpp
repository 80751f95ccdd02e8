// Lookup of model file types by id and by extension: halving searches over
// two arrays of row pointers, each built on first use and sorted with ties
// broken on table position, so the first row in table order wins.
#include <stddef.h>
#include <string.h>

#include <atomic>
#include <mutex>

#include "runtime/fileutil/obj_type_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_case.h"

namespace {

// Guards the building and re-sorting of the indexes; readers take a built
// index through the atomic pointer alone.
std::mutex index_lock;
std::atomic<Obj_type_info**> id_index{nullptr};
std::atomic<Obj_type_info**> ext_index{nullptr};
int32_t ext_index_count = 0;  // written before ext_index is published
// The row of the last id found; null until the first search.
std::atomic<const Obj_type_info*> last_hit{nullptr};

const Obj_type_info* all_file_row() { return &obj_type_table[OBJ_TYPE_ROWS - 1]; }

int32_t by_position(const Obj_type_info* a, const Obj_type_info* b) { return a < b ? -1 : a > b ? 1 : 0; }

int32_t by_id(const void* a, const void* b, void*) {
  auto x = static_cast<const Obj_type_info*>(a), y = static_cast<const Obj_type_info*>(b);
  if (x->id != y->id) return x->id < y->id ? -1 : 1;
  return by_position(x, y);
}

int32_t by_extension(const void* a, const void* b, void*) {
  auto x = static_cast<const Obj_type_info*>(a), y = static_cast<const Obj_type_info*>(b);
  int c = strcmp(x->extension, y->extension);
  if (c != 0) return c < 0 ? -1 : 1;
  return by_position(x, y);
}

Obj_type_info** build_id_index() {
  std::lock_guard<std::mutex> hold(index_lock);
  Obj_type_info** index = id_index.load(std::memory_order_relaxed);
  if (index != nullptr) return index;
  index = static_cast<Obj_type_info**>(memmgr_getmem(OBJ_TYPE_ROWS * sizeof(Obj_type_info*)));
  if (index == nullptr) return nullptr;
  for (int32_t i = 0; i < OBJ_TYPE_ROWS; i++) index[i] = &obj_type_table[i];
  sort_ptrs(OBJ_TYPE_ROWS, by_id, reinterpret_cast<void**>(index));
  id_index.store(index, std::memory_order_release);
  return index;
}

Obj_type_info** build_ext_index() {
  std::lock_guard<std::mutex> hold(index_lock);
  Obj_type_info** index = ext_index.load(std::memory_order_relaxed);
  if (index != nullptr) return index;
  index = static_cast<Obj_type_info**>(memmgr_getmem(OBJ_TYPE_ROWS * sizeof(Obj_type_info*)));
  if (index == nullptr) return nullptr;
  int32_t n = 0;
  for (Obj_type_info& row : obj_type_table)
    if (row.extension[0] != '\0' || row.id == -1) index[n++] = &row;
  sort_ptrs(n, by_extension, reinterpret_cast<void**>(index));
  ext_index_count = n;
  ext_index.store(index, std::memory_order_release);
  return index;
}

// Without an index (it could not be allocated) the same answer by a scan.
int32_t scan_for_extension(const char* upper) {
  for (const Obj_type_info& row : obj_type_table)
    if ((row.extension[0] != '\0' || row.id == -1) && strcmp(row.extension, upper) == 0) return row.id;
  return -2;
}

}  // namespace

Obj_type_info** obj_type_ext_index(int32_t* count) {
  Obj_type_info** index = ext_index.load(std::memory_order_acquire);
  if (index == nullptr) index = build_ext_index();
  *count = index != nullptr ? ext_index_count : 0;
  return index;
}

extern "C" void obj_type_indexes_release(void) {
  std::lock_guard<std::mutex> hold(index_lock);
  memmgr_freemem(ext_index.exchange(nullptr));
  memmgr_freemem(id_index.exchange(nullptr));
  ext_index_count = 0;
}

void obj_type_resort_indexes(void) {
  std::lock_guard<std::mutex> hold(index_lock);
  if (Obj_type_info** index = ext_index.load(std::memory_order_relaxed))
    sort_ptrs(ext_index_count, by_extension, reinterpret_cast<void**>(index));
  if (Obj_type_info** index = id_index.load(std::memory_order_relaxed))
    sort_ptrs(OBJ_TYPE_ROWS, by_id, reinterpret_cast<void**>(index));
}

extern "C" const Obj_type_info* obj_type_get(int32_t id) {
  Obj_type_info** index = id_index.load(std::memory_order_acquire);
  if (index == nullptr) index = build_id_index();
  const Obj_type_info* cached = last_hit.load(std::memory_order_relaxed);
  if (cached != nullptr && cached->id == id) return cached;
  if (index == nullptr) {
    const Obj_type_info* row = obj_type_find_row(id);
    return row != nullptr ? row : all_file_row();
  }
  int32_t low = 0, high = OBJ_TYPE_ROWS - 1;
  while (low <= high) {
    int32_t probe = low + (high - low) / 2;
    // Compared, not subtracted: the difference of two ids can overflow.
    if (id > index[probe]->id) {
      low = probe + 1;
    } else if (id < index[probe]->id) {
      high = probe - 1;
    } else {
      while (probe > 0 && index[probe - 1]->id == id) probe--;
      last_hit.store(index[probe], std::memory_order_relaxed);
      return index[probe];
    }
  }
  return all_file_row();
}

extern "C" int32_t obj_type_from_ext(const char* extension) {
  if (extension == nullptr) return -2;
  // No extension is that long: refused before it is copied.
  if (strnlen(extension, OBJ_TYPE_QUERY_BYTES) >= OBJ_TYPE_QUERY_BYTES) return -2;
  char upper[OBJ_TYPE_QUERY_BYTES];
  pro_str_toupper(extension, upper);
  int32_t count = 0;
  Obj_type_info** index = obj_type_ext_index(&count);
  if (index == nullptr) return scan_for_extension(upper);
  int32_t low = 0, high = count - 1;
  while (low <= high) {
    int32_t probe = low + (high - low) / 2;
    int c = strcmp(upper, index[probe]->extension);
    if (c > 0) {
      low = probe + 1;
    } else if (c < 0) {
      high = probe - 1;
    } else {
      while (probe > 0 && strcmp(index[probe - 1]->extension, upper) == 0) probe--;
      return index[probe]->id;
    }
  }
  return -2;
}

void obj_type_reset_for_tests(void) {
  std::lock_guard<std::mutex> hold(index_lock);
  obj_type_restore_rows();
  Obj_type_info** index = id_index.exchange(nullptr);
  memmgr_freemem(index);
  index = ext_index.exchange(nullptr);
  memmgr_freemem(index);
  ext_index_count = 0;
  last_hit.store(&obj_type_table[0]);
  obj_type_drop_ext_types();
  obj_type_drop_exchange_ids();
}
