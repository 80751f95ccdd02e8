// Copies and concatenation.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

// The copy lives in the source block's clump, unless that clump belongs to
// another thread and has no lock.
static clump* copy_clump(const char* data) { return memmgr_copy_clump(data - sizeof(xar_header)); }

// A null array gives null and leaves copy untouched; otherwise copy, when given, receives the
// result, even a null from a failed allocation.
extern "C" void* xar_cpy(const void* array, void* copy) {
  const char* data = xar_load(array);
  if (data == nullptr) return nullptr;
  xar_header* h = xar_checked(data, "xar_cpy");
  char* made = static_cast<char*>(xar_alloc(copy_clump(data), h->count, h->elem_size, h->step));
  if (made != nullptr) memcpy(made, data, (size_t)h->count * h->elem_size);
  if (copy != nullptr) xar_store(copy, made);
  return made;
}

// Here array is the address of the caller's pointer but source is the element-0 pointer itself,
// hence the &source passed to xar_cpy and xar_count. A null target becomes a copy of source.
extern "C" int32_t xar_concat(void* array, const void* source) {
  char* target = xar_load(array);
  if (target == nullptr) {
    if (xar_cpy(&source, array) == nullptr) return 0;
    return xar_count(&source);
  }
  if (source == nullptr) return 0;
  xar_header* t = xar_checked(target, "xar_params");
  xar_header* s = xar_checked(static_cast<const char*>(source), "xar_params");
  if (t->elem_size != s->elem_size) {
    memmgr_info("xar_concat", "different object size numbers %d - %d !!!", (int)t->elem_size, (int)s->elem_size);
    memmgr_break();
  }
  // Read before the append raises the target's count: a 3-element array appended to itself must
  // give 3, not 6.
  int32_t n = s->count;
  if (n > 0 && xar_append_inline(array, n, source) == nullptr) return 0;
  return n;
}
