// The one user-interface manager of the process: four callbacks that other
// operations consult, and the switch that makes the info callback run for
// every pair of handles.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_ui.h"

namespace {

// Keeps one process-wide table of callbacks and forwards each request to the matching slot.
// Registration replaces the whole table at once. An empty slot is no error: three of the
// forwarders report success whatever their callback returns, while the parent-directory one hands
// its callback's answer back.
struct UiManager {
  pfa_ui_folders_fn folders = nullptr;
  pfa_ui_parent_fn parent = nullptr;
  pfa_ui_info_fn info = nullptr;
  pfa_ui_parent_dir_fn parent_dir = nullptr;
  bool registered = false;
};

UiManager g_manager;
int32_t g_info_always = 0;

}  // namespace

extern "C" int32_t pfa_register_ui_mgr(pfa_ui_folders_fn folders, pfa_ui_parent_fn parent, pfa_ui_info_fn info,
                                       pfa_ui_parent_dir_fn parent_dir) {
  const bool any = folders != nullptr || parent != nullptr || info != nullptr || parent_dir != nullptr;
  // Four nulls pass this test even while a manager is registered; the assignment below then clears
  // the slots and, with any false, the flag. Replacing a manager therefore takes two calls: nulls
  // first, then the new set.
  if (g_manager.registered && any) {
    dbg_err_crash_fmt("pfa_register_ui_mgr", "tried to register multiple ui mgrs");
    return PFA_E_ERROR;
  }
  g_manager = UiManager{folders, parent, info, parent_dir, any};
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_ui_folders_cb(void* list, void* argument) {
  if (g_manager.folders != nullptr) g_manager.folders(list, argument);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_ui_parent_cb(pfa* h, void* out, int32_t result) {
  if (g_manager.parent != nullptr) g_manager.parent(h, out, result);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_ui_info_cb(pfa* h, pfa* second, void* out1, void* out2, char* icon, int32_t* status) {
  // With the switch at 0, two different handles skip the callback, and the caller still gets
  // PFA_E_NO_ERROR.
  if (g_manager.info != nullptr && (h == second || g_info_always != 0))
    g_manager.info(h, second, out1, out2, icon, status);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_ui_set_info_always(int32_t value) {
  const int32_t old = g_info_always;
  g_info_always = value;
  return old;
}

extern "C" int32_t pfa_ui_parent_dir_cb(pfa* h, pfa* parent) {
  return g_manager.parent_dir != nullptr ? g_manager.parent_dir(h, parent) : PFA_E_NOT_FOUND;
}
