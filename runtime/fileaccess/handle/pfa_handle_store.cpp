// Where handles come from: a pool of fixed-size slots, made at the first
// allocation, or plain zero-filled blocks while the memory manager bypasses
// its pools. The first allocation of the process also runs the allocation
// hook and registers the built-in location types (through the installed
// services).
#include "binding/startup/report/tk_abort.h"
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

// The installed services, which every entry needs: without them the
// built-in locations would never be registered and a handle never closed,
// so a call before the static set-up installed them stops, naming it.
const pfa_handle_services& installed(const char* entry) {
  if (services == nullptr) tk_service_missing(entry);
  return *services;
}

bool bypassed() { return forced_bypass >= 0 ? forced_bypass != 0 : memmgr_pools_bypassed() != 0; }

}  // namespace

int32_t pfa_handle_store_pending(void) { return first_call; }

void pfa_handle_store_start(void) {
  static bool starting = false;
  if (!first_call || starting) return;
  starting = true;
  pfa_alloc_hook();
  installed("pfa_handle_services.first_use").first_use();
  // Cleared only once the locations are registered: a first call that
  // stopped short leaves the next one to do it. An allocation made by the
  // registration itself does not start it again.
  first_call = 0;
  starting = false;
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

int32_t pfa_handle_services_installed(void) { return services != nullptr ? 1 : 0; }

const pfa_handle_services* pfa_handle_services_get(void) { return services; }

pfa* pfa_handle_cur_dir(void) { return installed("pfa_handle_services.cur_dir_handle").cur_dir_handle(); }

int32_t pfa_handle_close(pfa* h) { return installed("pfa_handle_services.close").close(h); }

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
