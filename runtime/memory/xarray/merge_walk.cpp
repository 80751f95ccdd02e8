// The merge walk behind merge_sorted_xarrays and merge_sorted_harrays: a
// union of two sorted inputs that outputs one of each equal pair, the first
// input's, optionally with the compare result behind each output element.
#include <string.h>

#include "runtime/memory/xarray/merge_internal.h"
#include "runtime/memory/xarray/merge_sorted.h"
#include "runtime/memory/xarray/xarray_access.h"

#define MERGE_POINTER_SIZE 8

static void cursor_over_xarray(merge_cursor* c, const void* data) {
  c->single = static_cast<char*>(const_cast<void*>(data));
  c->chunks = &c->single;
  c->chunk_count = c->single != nullptr ? 1 : 0;
  c->chunk = 0;
  c->slot = 0;
}

static void cursor_over_harray(merge_cursor* c, const void* list) {
  c->single = nullptr;
  c->chunks = static_cast<char* const*>(list);
  c->chunk_count = xar_count(&c->chunks);
  c->chunk = 0;
  c->slot = 0;
}

static void cursor_over(merge_cursor* c, bool huge, const void* data) {
  if (huge)
    cursor_over_harray(c, data);
  else
    cursor_over_xarray(c, data);
}

// The element under the cursor, or null at the end; empty chunks and the
// null chunk of a harray made with step 0 are passed over.
static char* cursor_item(merge_cursor* c) {
  while (c->chunk < c->chunk_count) {
    char* items = c->chunks[c->chunk];
    if (items != nullptr) {
      const xar_header* h = xar_head(items);  // marks checked by shape_of
      if (c->slot < h->count) return items + (size_t)c->slot * h->elem_size;
    }
    c->chunk++;
    c->slot = 0;
  }
  return nullptr;
}

// The shape of an input: element size, growth step and count (0 when null).
struct merge_shape {
  int32_t size;
  int32_t step;
  int32_t count;
};

static merge_shape shape_of(const merge_cursor* c, bool huge) {
  merge_shape s = {0, 0, 0};
  for (int32_t k = 0; k < c->chunk_count; k++) {
    const char* items = c->chunks[k];
    if (items == nullptr) continue;
    xar_header* h = xar_checked(items, huge ? "merge_sorted_harrays" : "merge_sorted_xarrays");
    if (s.size == 0) {
      s.size = h->elem_size;
      s.step = h->step;
    }
    s.count += h->count;
  }
  return s;
}

static int32_t compare_items(const merge_order* order, const void* x, const void* y) {
  return order->plain != nullptr ? order->plain(x, y) : order->with_context(x, y, order->context);
}

// An output of count elements: an existing xarray or harray of the right
// element size is resized, else a new one is made. Null when out of memory.
static char* prepare_output(const char* name, bool huge, void* out, bool fresh, int32_t count, int32_t size,
                            int32_t step) {
  char* data = fresh ? nullptr : xar_load(out);
  if (data != nullptr) {
    int32_t existing = 0;
    if (huge) {
      char** list = reinterpret_cast<char**>(data);
      if (xar_count(&list) > 0 && list[0] != nullptr) existing = xar_head(list[0])->elem_size;
    } else {
      existing = xar_checked(data, name)->elem_size;
    }
    if (existing != size) memmgr_fatal(name, "unequal size");
  } else {
    data = static_cast<char*>(huge ? har_alloc_global(size, step) : xar_alloc_global(0, size, step));
    if (data == nullptr) return nullptr;
    xar_store(out, data);
  }
  if (huge)
    har_resize(out, count);
  else
    xar_resize(out, count);
  return xar_load(out);
}

static void finish_output(bool huge, void* out, int32_t count) {
  if (huge)
    har_resize(out, count);
  else
    xar_resize(out, count);
}

// The next element of an output walked by a cursor; the output was sized
// beforehand, so it does not move while it is written.
static char* next_slot(merge_cursor* c) {
  char* at = cursor_item(c);
  c->slot++;
  return at;
}

int32_t merge_sorted_run(const char* name, bool huge, const void* a, const void* b, const merge_order* order,
                         enum merge_output kind, void* out, void* results) {
  merge_cursor x, y;
  cursor_over(&x, huge, a);
  cursor_over(&y, huge, b);
  merge_shape sa = shape_of(&x, huge), sb = shape_of(&y, huge);
  if (sa.size != 0 && sb.size != 0 && sa.size != sb.size) memmgr_fatal(name, "unequal size");
  int32_t size = sa.size != 0 ? sa.size : sb.size != 0 ? sb.size : MERGE_POINTER_SIZE;
  int32_t step = sa.step > sb.step ? sa.step : sb.step;
  if (step == 0) step = 1;
  int32_t total = sa.count + sb.count;
  int32_t out_size = kind == MERGE_COPIES ? size : MERGE_POINTER_SIZE;
  // The copies go to new arrays; an output that is one of the inputs is
  // replaced rather than overwritten while it is read.
  const void* existing = xar_load(out);
  bool fresh = kind == MERGE_COPIES || (existing != nullptr && (existing == a || existing == b));
  if (prepare_output(name, huge, out, fresh, total, out_size, step) == nullptr) return 0;
  if (results != nullptr &&
      prepare_output(name, huge, results, kind == MERGE_COPIES, total, sizeof(int32_t), step) == nullptr) {
    finish_output(huge, out, 0);
    return 0;
  }
  merge_cursor w, v;
  cursor_over(&w, huge, xar_load(out));
  cursor_over(&v, huge, results != nullptr ? xar_load(results) : nullptr);
  int32_t written = 0;
  for (;;) {
    char* p = cursor_item(&x);
    char* q = cursor_item(&y);
    if (p == nullptr && q == nullptr) break;
    int32_t r = p != nullptr && q != nullptr ? compare_items(order, p, q) : p != nullptr ? -1 : 1;
    char* chosen = r <= 0 ? p : q;
    char* to = next_slot(&w);
    switch (kind) {
      case MERGE_VALUES:
        // Elements shorter than a pointer are zero-extended, never read past.
        memset(to, 0, MERGE_POINTER_SIZE);
        memcpy(to, chosen, size < MERGE_POINTER_SIZE ? size : MERGE_POINTER_SIZE);
        break;
      case MERGE_ADDRESSES: memcpy(to, &chosen, sizeof chosen); break;
      case MERGE_COPIES: memcpy(to, chosen, size); break;
    }
    if (results != nullptr) memcpy(next_slot(&v), &r, sizeof r);
    written++;
    if (r <= 0) x.slot++;
    if (r >= 0) y.slot++;
  }
  finish_output(huge, out, written);
  if (results != nullptr) finish_output(huge, results, written);
  return written;
}
