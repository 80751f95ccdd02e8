// The owners of a tracker, keyed by name and id, with the known leaks that
// the previous run wrote for each.
#include <string.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/memory/debugmem/debugmem_internal.h"

namespace {

// Lines of the clump file are read this many bytes at a time; a longer line
// is no line the tracker wrote, and is skipped whole.
constexpr int32_t kLineBytes = 260;

int32_t compare_owners(const void* a, const void* b) {
  auto* x = static_cast<const debugmem_owner*>(a);
  auto* y = static_cast<const debugmem_owner*>(b);
  int order = strcmp(x->name, y->name);
  if (order != 0) return order < 0 ? -1 : 1;
  return x->id < y->id ? -1 : x->id > y->id ? 1 : 0;
}

// Reads one line into line (kLineBytes with its terminator): 1 for a line
// that fits, 0 for an over-long one (read to its end), -1 at the end.
int32_t read_line(pfa* file, char* line) {
  int32_t count = 0;
  if (tk_pfa_read_line(file, kLineBytes, &count, line) != 0 || count <= 0) return -1;
  line[count] = '\0';
  if (line[count - 1] == '\n' || count < kLineBytes - 1) return 1;
  char rest[kLineBytes];
  while (tk_pfa_read_line(file, kLineBytes, &count, rest) == 0 && count > 0)
    if (rest[count - 1] == '\n' || count < kLineBytes - 1) break;
  return 0;
}

void add_known_leak(debugmem_tracker* t, const char* name, int32_t id, int32_t request_id, int32_t size) {
  debugmem_owner* owner = debugmem_find_owner(t, name, id, 1);
  auto* leak = static_cast<debugmem_known_leak*>(mem_zone_getmem(t->zone, sizeof(debugmem_known_leak)));
  if (owner == nullptr || leak == nullptr) return;
  leak->request_id = request_id;
  leak->size = size;
  leak->next = owner->known_leaks;
  owner->known_leaks = leak;
}

}  // namespace

debugmem_owner* debugmem_find_owner(debugmem_tracker* t, const char* name, int32_t id, int32_t add) {
  debugmem_owner key = {name, id, 0, nullptr};
  btree_node* node = find_btree_node(t->owners, &key, compare_owners);
  if (node != nullptr) return static_cast<debugmem_owner*>(node->data);
  if (!add) return nullptr;
  size_t length = strlen(name) + 1;
  if (length > MEMMGR_MAX_BLOCK) return nullptr;
  auto* owner = static_cast<debugmem_owner*>(mem_zone_getmem(t->zone, sizeof(debugmem_owner)));
  char* copy = static_cast<char*>(mem_zone_getmem(t->zone, (uint32_t)length));
  if (owner == nullptr || copy == nullptr) return nullptr;
  memcpy(copy, name, length);
  *owner = {copy, id, 0, nullptr};
  return insert_into_rb_btree(t->owners, owner, compare_owners) != nullptr ? owner : nullptr;
}

void debugmem_clump_file_name(int32_t index, char* name, int32_t size) {
  snprintf(name, (size_t)size, DEBUGMEM_CLUMP_FILE, (int)index);
}

// The file lists each owner's blocks by request id descending, so putting
// each at the front leaves every list in the order the requests come.
void debugmem_load_known_leaks(debugmem_tracker* t) {
  char file_name[32];
  debugmem_clump_file_name(t->index, file_name, sizeof file_name);
  pfa* file = tk_pfa_open_name(file_name, "r", 4);
  if (file == nullptr) return;
  char line[kLineBytes];
  for (int32_t got; (got = read_line(file, line)) >= 0;) {
    char name[kLineBytes];
    int id = 0, request_id = 0, size = 0;
    if (got == 1 && tk_sscanf(line, "%259s %d %d %d", name, &id, &request_id, &size) == 4)
      add_known_leak(t, name, id, request_id, size);
  }
  tk_pfa_dispose(&file);
  t->known_leaks_loaded = 1;
}

void debugmem_check_for_known_leak(debugmem_owner* owner, int32_t request_id, int32_t size, void* block) {
  // Leaks of requests already passed can no longer come; they would keep
  // every later one from being found.
  while (owner->known_leaks != nullptr && owner->known_leaks->request_id < request_id)
    owner->known_leaks = owner->known_leaks->next;
  debugmem_known_leak* leak = owner->known_leaks;
  if (leak == nullptr || leak->request_id != request_id) return;
  if (leak->size != size)
    memmgr_info("debugmem_check_for_known_leak", "Problem reproducing results: %s request id %d size doesn't match",
                owner->name, (int)request_id);
  char small[256];
  char* text = debugmem_format(small, sizeof small, "(owner: %s)", owner->name);
  debug_memory_not_released(size, block, text != nullptr ? text : "");
  tk_format_free(text, small);
  owner->known_leaks = leak->next;
}

extern "C" void debug_memory_not_released(int32_t size, void* block, const char* text) {
  // Nothing sets the report threshold; it stays 0. The address is printed
  // as a long, 32 bits wide in this system.
  if (size > 0)
    memmgr_info("debug_memory_not_released", "%u bytes at %lx won't get released. %s", (unsigned)size,
                (unsigned long)(uint32_t)(uintptr_t)block, text != nullptr ? text : "");
}
