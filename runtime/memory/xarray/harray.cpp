// The huge array: an xarray of pointers to chunk xarrays. Element i lies in
// chunk i / M at slot i % M, where M = XAR_CHUNK_BYTES / element size; all
// chunks but the last are full.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

// Steps are cut so that one growth adds at most this many bytes.
#define HAR_STEP_BYTES 0x30000

// Grows and shrinks at the last chunk, so elements in earlier, full chunks keep their addresses
// while the chunk list itself may move. Callers pass the address of their pointer, and chunk_list
// loads the list from it. har_access finds an element by division, which holds only because
// har_extend fills a chunk before it opens the next.
static char** chunk_list(const void* array) { return reinterpret_cast<char**>(xar_load(array)); }

extern "C" void* har_alloc(clump* owner, int32_t elem_size, int32_t step) {
  if (elem_size <= 0 || elem_size > UINT16_MAX || step < 0) memmgr_fatal("xar_alloc", "invalid request");
  char** list = static_cast<char**>(xar_alloc(owner, 1, sizeof(char*), 2));
  if (list == nullptr) return nullptr;
  // For 100-byte elements a step of 5000 would add 500000 bytes, so it becomes 196608 / 100 =
  // 1966. The largest element, 65535 bytes, still gives 3, never 0.
  if ((int64_t)elem_size * step > HAR_STEP_BYTES) step = HAR_STEP_BYTES / elem_size;
  if (step != 0) {
    list[0] = static_cast<char*>(xar_alloc(owner, 0, elem_size, step));
    if (list[0] == nullptr) {
      xar_free(&list);
      return nullptr;
    }
  }
  return list;
}

extern "C" void* har_alloc_global(int32_t elem_size, int32_t step) { return har_alloc(nullptr, elem_size, step); }

extern "C" int32_t har_count(const void* array) {
  char** list = chunk_list(array);
  if (list == nullptr) return 0;
  int32_t chunks = xar_checked(reinterpret_cast<char*>(list), "xar_count")->count;
  int64_t total = 0;
  for (int32_t i = 0; i < chunks; i++) total += xar_count(&list[i]);
  return (int32_t)total;
}

extern "C" void* har_access(const void* array, int32_t index, int32_t* chunk, int32_t* slot) {
  *chunk = -1;
  *slot = -1;
  char** list = chunk_list(array);
  if (list == nullptr || list[0] == nullptr || index < 0) return nullptr;
  xar_header* first = xar_head(list[0]);
  if (first->mark != XAR_MARK) memmgr_fatal("har_access", "invalid har");
  int32_t size = first->elem_size;
  if (index < first->count) {
    *chunk = 0;
    *slot = index;
    return list[0] + (size_t)index * size;
  }
  int32_t chunks = xar_head(reinterpret_cast<char*>(list))->count;
  int64_t per_chunk = xar_max_count(size);
  // Only the last chunk's count is read: with 1000 per chunk and a third chunk of 5, total is
  // 2005, and index 2003 lands in chunk 2, slot 3.
  int64_t total = xar_count(&list[chunks - 1]) + per_chunk * (chunks - 1);
  if (index >= total) return nullptr;
  *chunk = (int32_t)(index / per_chunk);
  *slot = (int32_t)(index % per_chunk);
  return list[*chunk] + (size_t)*slot * size;
}

// Adds n elements in pieces, each cut where a chunk fills up. Without a source the result is the
// address of the last piece's first element; with one it is that piece's byte count cast to a
// pointer, not to be dereferenced. Null means n was 0 or memory ran out, and in the second case
// pieces already added stay.
extern "C" void* har_extend(void* array, int32_t n, const void* source) {
  char** list = chunk_list(array);
  if (list == nullptr || n < 0) memmgr_fatal("har_extend", "invalid request");
  const char* src = static_cast<const char*>(source);
  void* result = nullptr;
  while (n > 0) {
    int32_t last = xar_checked(reinterpret_cast<char*>(list), "xar_count")->count - 1;
    char* chunk = list[last];
    // A harray made with step 0 has no chunk to grow.
    if (chunk == nullptr) memmgr_fatal("har_extend", "invalid request");
    xar_header* h = xar_checked(chunk, "har_extend");
    int32_t room = xar_max_count(h->elem_size) - h->count;
    if (room <= 0) {
      char* next =
          static_cast<char*>(xar_alloc(memmgr_clump_owner(chunk - sizeof(xar_header)), 0, h->elem_size, h->step));
      if (next == nullptr || xar_append_inline(array, 1, &next) == nullptr) {
        // xar_free ignores a null pointer, so this serves both failures.
        xar_free(&next);
        return nullptr;
      }
      // The append may have moved the list.
      list = chunk_list(array);
      continue;
    }
    int32_t take = n < room ? n : room;
    size_t bytes = (size_t)take * h->elem_size;
    void* first = xar_append_inline(&list[last], take, src);
    if (first == nullptr) return nullptr;
    if (src != nullptr) {
      src += bytes;
      result = reinterpret_cast<void*>((uintptr_t)bytes);
    } else {
      result = first;
    }
    n -= take;
  }
  return result;
}

extern "C" void har_shrink(void* array, int32_t n) {
  char** list = chunk_list(array);
  if (list == nullptr) {
    if (n == 0) return;
    memmgr_fatal("har_shrink", "invalid request");
  }
  if (n < 0 || n > har_count(array)) memmgr_fatal("har_shrink", "invalid request");
  // Works from the end: with chunks of 1000, 1000 and 5, n = 1010 frees the last two and cuts
  // chunk 0 to 995.
  for (int32_t i = xar_count(array) - 1; i >= 0 && n > 0; i--) {
    int32_t count = xar_count(&list[i]);
    if (n < count) {
      xar_shrink(&list[i], n);
      return;
    }
    n -= count;
    if (i == 0) {
      xar_shrink(&list[0], count);  // chunk 0 stays, empty
    } else {
      xar_free(&list[i]);
      xar_shrink(array, 1);
    }
  }
}

// A null array is accepted with count 0 only; a larger count makes har_extend stop the process.
extern "C" void har_resize(void* array, int32_t count) {
  if (count < 0) memmgr_fatal("har_shrink", "invalid request");
  int32_t total = har_count(array);
  if (count > total)
    har_extend(array, count - total, nullptr);
  else
    har_shrink(array, total - count);
}

extern "C" void har_free(void* array) {
  char** list = chunk_list(array);
  if (list == nullptr) return;
  int32_t chunks = xar_checked(reinterpret_cast<char*>(list), "xar_free")->count;
  // The chunks go first, since the list holds their addresses.
  for (int32_t i = 0; i < chunks; i++) xar_free(&list[i]);
  xar_free(array);
}
