// The count of open streams on remote drives.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

constexpr int32_t kTraceRunMode = 9998;

// Moves in step with PFA_FLAG_REMOTE_COUNTED: the code that raises it sets the flag on the handle,
// and the code that lowers it clears the flag.
int32_t g_remote_count = 0;

// A file-system handle is remote when its drive is; every other location
// is remote except the pseudo files.
bool is_remote(pfa* h) {
  if (h->loc_type != PfaStdFilesystem) return h->loc_type != PfaStdio;
  char drive = '\0';
  // A handle whose drive cannot be read, or that has none, counts as local.
  if (pfa_component_first_char(h, PFA_COMP_LOC2, &drive) != PFA_E_NO_ERROR || drive == '\0') return false;
  return nt_cache_drive_is_remote(drive) != 0;
}

}  // namespace

// An increment of 1 counts the handle if it is remote and 0 takes it back; other values do
// nothing.
extern "C" void pfa_update_remote_count(pfa* h, int32_t increment) {
  if (!pfa_is_valid(h)) return;
  char name[PFA_NAME_SIZE];
  if (increment == 1) {
    // A relative handle names no drive of its own, so the current directory decides for it, but
    // the flag still goes on h.
    pfa* taken = pfa_is_absolute(h) ? h : pfa_get_cur_dir();
    if (taken == nullptr || !is_remote(taken)) return;
    ++g_remote_count;
    h->flags |= PFA_FLAG_REMOTE_COUNTED;
    if (get_run_mode() == kTraceRunMode && pfa_get_full_name(h, name) == PFA_E_NO_ERROR)
      dbg_info_msg("pfa_update_remote_count", "increment to %d for %s", g_remote_count, name);
  } else if (increment == 0 && (h->flags & PFA_FLAG_REMOTE_COUNTED) != 0) {
    // The flag alone decides here, without asking is_remote again: the current directory may have
    // changed since the handle was counted, and a second 0 finds the flag gone and leaves the
    // count alone.
    h->flags &= ~PFA_FLAG_REMOTE_COUNTED;
    --g_remote_count;
    if (get_run_mode() == kTraceRunMode && pfa_get_full_name(h, name) == PFA_E_NO_ERROR)
      dbg_info_msg("pfa_update_remote_count", "decrement to %d for %s", g_remote_count, name);
  }
}

extern "C" int32_t pfa_get_remote_count(void) { return g_remote_count; }
