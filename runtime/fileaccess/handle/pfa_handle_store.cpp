// Where handles come from: a pool of fixed-size slots, made at the first
// allocation, or plain zero-filled blocks while the memory manager bypasses
// its pools. The first allocation of the process also runs the allocation
// hook and registers the built-in location types (through the installed
// services).
#include "runtime/fileaccess/handle/pfa_handle_internal.h"
#include "runtime/fileaccess/handle/pfa_handle_services.h"
#include "runtime/fileaccess/handle/pfa_loc_internal.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"

namespace {

int32_t first_call = 1;
pool* slots = nullptr;
int32_t forced_bypass = -1;
int32_t failures_left = 0;
const pfa_handle_services* services = nullptr;

bool bypassed() { return forced_bypass >= 0 ? forced_bypass != 0 : memmgr_pools_bypassed() != 0; }

}  // namespace

int32_t pfa_handle_store_pending(void) { return first_call; }

void pfa_handle_store_start(void) {
  if (!first_call) return;
  first_call = 0;
  pfa_alloc_hook();
  if (services != nullptr && services->first_use != nullptr) services->first_use();
  if (!bypassed() && slots == nullptr) slots = pool_create(sizeof(pfa), 0, 0);
}

pfa* pfa_handle_store_take(void) {
  if (failures_left > 0) {
    --failures_left;
    return nullptr;
  }
  if (bypassed()) return static_cast<pfa*>(memmgr_getmem(sizeof(pfa)));
  if (slots == nullptr) slots = pool_create(sizeof(pfa), 0, 0);
  if (slots == nullptr) return nullptr;
  return static_cast<pfa*>(pool_getmem_static(slots, 1));
}

void pfa_handle_store_give(pfa* h) { memmgr_freemem(h); }

void pfa_handle_store_force_bypass(int32_t mode) { forced_bypass = mode; }

void pfa_handle_store_fail_next(int32_t count) { failures_left = count; }

void pfa_handle_services_install(const pfa_handle_services* table) { services = table; }

pfa* pfa_handle_cur_dir(void) {
  return services != nullptr && services->cur_dir_handle != nullptr ? services->cur_dir_handle() : nullptr;
}

int32_t pfa_handle_close(pfa* h) {
  return services != nullptr && services->close != nullptr ? services->close(h) : PFA_E_INACTIVE;
}

void pfa_handle_store_reset(void) {
  // A handle still held (a process-wide one, say) keeps the pool and the
  // locations it needs.
  if (pool_in_use(slots)) return;
  pool_destroy(slots);
  slots = nullptr;
  // The next allocation registers the built-in locations again.
  pfa_loc_registry_release();
  first_call = 1;
}
