// The record of a context, kept in the context data of its memory tracker
// under a key of its own, and the interning of names into its text blocks.
#include <string.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/appname/appname_internal.h"

namespace {

// The key of the record in each context's data; -1 until first use.
int32_t g_kind = -1;

int32_t compare_names(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Makes the newest block a fresh one; false when it cannot be had.
bool add_block(clump* c, appname_record* r) {
  char* block = static_cast<char*>(memmgr_getmem_in_clump(c, APPNAME_BLOCK_BYTES));
  if (block == nullptr) return false;
  if (xar_append(&r->blocks, 1, &block) == nullptr) {
    memmgr_freemem(block);
    return false;
  }
  r->write = block;
  r->block_end = block + APPNAME_BLOCK_BYTES;
  return true;
}

appname_record* make_record(clump* c) {
  auto* r = static_cast<appname_record*>(memmgr_getmem_in_clump(c, sizeof(appname_record)));
  if (r == nullptr) return nullptr;
  memset(r, 0, sizeof *r);
  r->blocks = static_cast<char**>(xar_alloc(c, 0, sizeof(char*), 4));
  r->names = create_btree_ex(0, RB_BTREE_LARGEST_CHUNK, sizeof(rb_btree_node), c);
  if (r->blocks != nullptr && r->names != nullptr && add_block(c, r)) return r;
  xar_free(&r->blocks);
  free_rb_btree(&r->names);
  memmgr_freemem(r);
  return nullptr;
}

}  // namespace

appname_record* appname_record_of(clump* c, int32_t create) {
  attr_kind_register_once(nullptr, nullptr, nullptr, &g_kind);
  void** slot = nullptr;
  if (!debugmem_get_context_data(c, g_kind, create, &slot)) return nullptr;
  if (*slot == nullptr && create) *slot = make_record(c);
  return static_cast<appname_record*>(*slot);
}

const char* appname_intern(clump* c, appname_record* r, const char* name, size_t length) {
  btree_node* known = find_btree_node(r->names, name, compare_names);
  if (known != nullptr) return static_cast<const char*>(known->data);
  if (static_cast<size_t>(r->block_end - r->write) < length + 1 && !add_block(c, r)) return nullptr;
  char* copy = r->write;
  memcpy(copy, name, length + 1);
  if (insert_into_rb_btree(r->names, copy, compare_names) == nullptr) return nullptr;
  r->write += length + 1;
  return copy;
}
