// The liveness mutexes this process holds, one per registered program: a
// server that registers again and again keeps one handle, not one per
// registration, and gives it up when it unsets the program.
#include <map>
#include <mutex>

#include "emu/win32/core/handle.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"

namespace {

std::mutex held_lock;
std::map<int32_t, HANDLE>& held() {
  static auto* table = new std::map<int32_t, HANDLE>;  // lives until the process ends, as the handles do
  return *table;
}

}  // namespace

bool pmap_hold_liveness(int32_t program, const char* owner_name) {
  std::lock_guard<std::mutex> lock(held_lock);
  if (held().count(program) != 0) return true;
  HANDLE mutex = btk_CreateMutex(nullptr, FALSE, owner_name);
  if (mutex == nullptr) return false;
  held()[program] = mutex;
  return true;
}

void pmap_drop_liveness(int32_t program) {
  std::lock_guard<std::mutex> lock(held_lock);
  const auto found = held().find(program);
  if (found == held().end()) return;
  CloseHandle(found->second);
  held().erase(found);
}
