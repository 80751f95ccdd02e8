// Wrappers of the browser and user-interface methods: top-level folders
// from every registered location type, user-interface information and the
// top parent's name, each told to the user-interface manager afterwards.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_ui.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Gathers browser data from the registered location types and passes questions about one handle to
// that handle's location. The gathering calls go through the types one by one and hand each the
// same arguments, so results build up in the order the types are asked. User-interface callbacks
// run after the location methods and, for folders and information, receive the results by pointer.
constexpr int32_t kIconChars = 31;

}  // namespace

extern "C" int32_t pfa_top_level_folders(void** list, void* argument) {
  if (list == nullptr) return PFA_E_INVALID_INPUT;
  *list = xar_alloc_global(0, 8, 10);
  for (int32_t type = PFA_LOC_TYPE_COUNT - 1; type >= 1; type--)
    if (pfa_loc_type_registered(type)) pfaloc_call_PP(type, PfaTopLevelFolders, list, argument);
  pfa_ui_folders_cb(list, argument);
  // Counted after the callback, which gets the list too; an empty list is freed here and reported
  // as not found.
  if (xar_count(list) > 0) return PFA_E_NO_ERROR;
  xar_free(list);
  return PFA_E_NOT_FOUND;
}

extern "C" int32_t pfa_get_ui_info(pfa* h, pfa* second, void* out1, void* out2, char* icon, int32_t* out4) {
  char local1[PFA_NAME_SIZE] = {}, local2[PFA_NAME_SIZE] = {}, local_icon[PFA_NAME_SIZE] = {};
  int32_t local4 = 0;
  // Results the caller does not want go to local buffers, so the method and the callback get a
  // real pointer for each.
  if (out1 == nullptr) out1 = local1;
  if (out2 == nullptr) out2 = local2;
  if (icon == nullptr) icon = local_icon;
  if (out4 == nullptr) out4 = &local4;
  int32_t status = pfaloc_call_FFPPPP(h, PfaGetUIInfo, second, out1, out2, icon, out4);
  // The callback gets the status by address, so the value tested and returned below is the one it
  // leaves.
  pfa_ui_info_cb(h, second, out1, out2, icon, &status);
  // A name of 31 characters passes; at 32 it is dropped whole, not cut, and the status stays a
  // success.
  if (status == PFA_E_NO_ERROR && strnlen(icon, kIconChars + 1) > kIconChars) {
    icon[0] = '\0';
    dbg_info_msg("pfa_get_ui_info", "icon name too long");
  }
  return status;
}

extern "C" int32_t pfa_top_parent_name(pfa* h, void* out) {
  const int32_t status = pfaloc_call_FP(h, PfaTopParentName, out);
  pfa_ui_parent_cb(h, out, status);
  return status;
}

extern "C" int32_t pfa_browser_config_vals(void* p, void* a, void* b) {
  for (int32_t type = PFA_LOC_TYPE_COUNT - 1; type >= 1; type--)
    if (pfa_loc_type_registered(type)) pfaloc_call_PPP(type, PfaGetBrowserConfigVals, p, a, b);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_browser_shortcuts(void* p, void** out1, void** out2, pfa*** handles, const int32_t* types) {
  if (out1 == nullptr || out2 == nullptr || handles == nullptr) return PFA_E_INVALID_INPUT;
  *out1 = xar_alloc_global(0, 8, 10);
  *out2 = xar_alloc_global(0, 8, 10);
  *handles = static_cast<pfa**>(xar_alloc_global(0, sizeof(pfa*), 10));
  char** names = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 10));
  int32_t order[PFA_LOC_TYPE_COUNT - 1];
  // When given, types must hold PFA_LOC_TYPE_COUNT - 1 entries; without it the order runs from the
  // highest type down to 1.
  for (int32_t i = 0; i < PFA_LOC_TYPE_COUNT - 1; i++)
    order[i] = types != nullptr ? types[i] : PFA_LOC_TYPE_COUNT - 1 - i;
  for (int32_t type : order) {
    if (type < 1 || type >= PFA_LOC_TYPE_COUNT || !pfa_loc_type_registered(type)) continue;
    // The names array keeps growing across the types: with 3 names present and 2 added, only
    // indexes 3 and 4 are turned into handles.
    const int32_t before = xar_count(&names);
    pfaloc_call_PPPPP(type, PfaGetBrowserShortcuts, p, out1, out2, &names, handles);
    // The names this type added become handles.
    for (int32_t i = before; i < xar_count(&names); i++) {
      pfa* h = names[i] != nullptr ? pfa_new_from_name(names[i]) : nullptr;
      if (h != nullptr) xar_alloc_or_append(handles, 1, sizeof(pfa*), 10, &h);
    }
  }
  xar_free(&names);
  return PFA_E_NO_ERROR;
}
