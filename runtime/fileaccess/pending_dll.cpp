// least stand-in until its owner lands: keys numbered from 0, callbacks not kept.
#include "runtime/fileaccess/pending_dll.h"

namespace {
int32_t g_next_key = 0;
}  // namespace

extern "C" int32_t attr_kind_register_once(attr_free_fn, attr_copy_fn, attr_post_copy_fn, int32_t* slot) {
  if (slot != nullptr && *slot == -1) *slot = g_next_key++;
  return 1;
}
