// The enciphered-file layer's state and its list of enciphered files: a
// red-black tree of absolute names in byte order, each node owning its text.
#include <string.h>

#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"
#include "binding/startup/report/tk_dbg.h"

// Holds the layer's settings, which start zeroed and so switched off, and the tree of file names
// that pfac_decide and the move and copy hooks consult and change. Both ways of adding a name go
// through take, whose result tells the caller whether it still owns the text. The tree is created
// at the first insertion; until then lookups and removals treat the list as empty.
pfac_state pfac_layer;

namespace {

btree* g_list = nullptr;

// Every search and insertion must use this same order, or a search would follow the wrong branch
// and miss a listed name.
int32_t by_bytes(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

btree* list() {
  if (g_list == nullptr) g_list = create_rb_btree(0);
  return g_list;
}

char* copy_of(const char* name) {
  const size_t n = strlen(name) + 1;
  auto* text = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n)));
  if (text != nullptr) memcpy(text, name, n);
  return text;
}

// Takes the name into the list: 1 when listed already (the name is not
// taken), 0 when inserted, -1 when it cannot be.
int32_t take(char* name) {
  btree* tree = list();
  if (tree == nullptr) return -1;
  if (find_btree_node(tree, name, by_bytes) != nullptr) return 1;
  return insert_into_rb_btree(tree, name, by_bytes) != nullptr ? 0 : -1;
}

}  // namespace

// A relative handle is resolved on a duplicate, so the caller's handle keeps its name; out is to
// be used only when the status is 0.
int32_t pfac_absolute_name(pfa* h, char* out) {
  if (pfa_is_absolute(h)) return pfa_get_full_name(h, out);
  pfa* dup = pfa_duplicate(h);
  if (dup == nullptr) return PFA_E_OUT_OF_MEMORY;
  int32_t status = pfa_make_absolute(dup);
  if (status == PFA_E_NO_ERROR) status = pfa_get_full_name(dup, out);
  pfa_dispose(&dup);
  return status;
}

bool pfac_listed(const char* name) { return g_list != nullptr && find_btree_node(g_list, name, by_bytes) != nullptr; }

int32_t pfac_list_add(const char* name) {
  char* text = copy_of(name);
  if (text == nullptr) return -1;
  const int32_t added = take(text);
  // Both a duplicate (1) and a failure (-1) leave the copy outside the tree, so it is freed here.
  if (added != 0) memmgr_freemem(text);
  return added;
}

bool pfac_list_remove(const char* name) {
  if (g_list == nullptr) return false;
  btree_node* node = find_btree_node(g_list, name, by_bytes);
  if (node == nullptr) return false;
  // The pointer is saved before the node goes, and the text is freed last so that the tree never
  // holds freed memory.
  char* text = static_cast<char*>(node->data);
  delete_rb_btree_node(g_list, node);
  memmgr_freemem(text);
  return true;
}

bool pfac_mode_writes(const char* mode) { return strchr(mode, 'w') != nullptr || strchr(mode, 'a') != nullptr; }
// The letter 'a' satisfies both tests: an append needs the old content and also writes.
bool pfac_mode_reads(const char* mode) { return strchr(mode, 'r') != nullptr || strchr(mode, 'a') != nullptr; }

// Adds to the names already listed rather than replacing them. Texts move into the tree without
// being copied, so the caller must not free or use them afterwards.
extern "C" void pfac_filelist_set(char** names) {
  const int32_t n = names != nullptr ? xar_count(&names) : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (names[i] == nullptr) continue;
    const int32_t taken = take(names[i]);
    if (taken != 0) {
      // The message prints the text, so it has to come before the free.
      if (taken > 0) dbg_info_msg("pfac_filelist_set", "duplicate name? %s", names[i]);
      memmgr_freemem(names[i]);
    }
  }
  if (names != nullptr) xar_free(&names);
}

// The array holds the tree's own pointers, each valid only until its name is removed. With no tree
// yet, the result has no entries.
extern "C" void pfac_filelist_get(char*** names) {
  if (names == nullptr) return;
  auto* out = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 16));
  if (g_list != nullptr && out != nullptr)
    for (btree_node* node = next_btree_node(g_list, nullptr, 0); node != nullptr;
         node = next_btree_node(g_list, node, 0))
      if (xar_append(&out, 1, &node->data) == nullptr) break;
  *names = out;
}

extern "C" void pfa_set_raw(pfa* h) {
  if (pfa_is_valid(h)) h->flags |= PFA_FLAG_RAW;
}
