// The process-wide table of attached-data keys: one row of callbacks per
// key, the key being the row number.
#include "runtime/fileaccess/record/attr_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

attr_kind* kinds = nullptr;  // xarray, growth step 1, made at the first registration

}  // namespace

const attr_kind* attr_kind_row(int32_t key) {
  if (key < 0 || key >= xar_count_inline(&kinds)) return nullptr;
  return &kinds[key];
}

extern "C" int32_t attr_kind_register(attr_free_fn free, attr_copy_fn copy, attr_post_copy_fn post_copy) {
  const attr_kind row = {free, copy, post_copy};
  int32_t key = xar_count_inline(&kinds);
  if (xar_alloc_or_append(&kinds, 1, sizeof(attr_kind), 1, &row) == nullptr) return -1;
  return key;
}

extern "C" int32_t attr_kind_register_once(attr_free_fn free, attr_copy_fn copy, attr_post_copy_fn post_copy,
                                           int32_t* slot) {
  if (slot == nullptr) return 0;
  if (*slot == -1) *slot = attr_kind_register(free, copy, post_copy);
  return 1;
}

extern "C" int32_t attr_kind_count(void) { return xar_count_inline(&kinds); }
