// Checked wrappers of the directory detail-view methods, the properties
// address and the instance-index answer, and the categories of a type.
#include <initializer_list>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Forwards directory and location requests to the handle's location methods through the
// pfaloc_call function that fits the arguments. The detail-view wrappers test the handle first and
// choose their own answer for an invalid one, while the properties, instance-index and category
// calls pass it on untested. Some wrappers also prepare outputs before the call, and the category
// call can answer by itself in one run mode.
constexpr int32_t kTraceMode = 9998;
constexpr int32_t kCategoryMode = 58467;
constexpr int32_t kIgesType = 134;
constexpr int32_t kStepType = 539;

// A new list of heap copies of the texts.
char16_t** text_list(std::initializer_list<const char16_t*> texts) {
  char16_t** list = static_cast<char16_t**>(xar_alloc_global(0, sizeof(char16_t*), 4));
  for (const char16_t* text : texts) {
    char16_t* copy = pro_wcsdup(text);
    // The element stored is the pointer, so the list keeps the heap copy and whoever receives the
    // list must release both.
    xar_alloc_or_append(&list, 1, sizeof(char16_t*), 4, &copy);
  }
  return list;
}

}  // namespace

extern "C" int32_t pfa_dir_allowed_disp_modes(pfa* h, void* p, void* q) {
  // An invalid handle answers 1 here, not PFA_E_NOT_VALID.
  return pfa_is_valid(h) ? pfaloc_call_FPP(h, PfaDirAllowedDispModes, p, q) : 1;
}

extern "C" int32_t pfa_dir_num_detail_columns(pfa* h, void* p) {
  // An answer of -1 keeps an invalid handle apart from a view with zero columns.
  return pfa_is_valid(h) ? pfaloc_call_FP(h, PfaDirNumDetailColumns, p) : -1;
}

extern "C" int32_t pfa_dir_get_column_info(pfa* h, void* p, int32_t column, void* a, void* b, void* c, void* d) {
  return pfa_is_valid(h) ? pfaloc_call_FPIPPPP(h, PfaDirGetColumnInfo, p, column, a, b, c, d) : PFA_E_NOT_VALID;
}

extern "C" int32_t pfa_dir_get_entry_info(pfa* h, pfa* entry, int32_t a, int32_t b, int32_t c, void* p, void* q,
                                          void* last) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  char local[PFA_NAME_SIZE] = {};
  // The method is thus never given a null last; what it writes into local is dropped on return.
  if (last == nullptr) last = local;
  return pfaloc_call_FLFIIIPPP(h, PfaDirGetEntryInfo, entry, a, b, c, p, q, last);
}

extern "C" int32_t pfa_dir_rls_entry_info(pfa* h, void* p) {
  return pfa_is_valid(h) ? pfaloc_call_FP(h, PfaDirRlsEntryInfo, p) : PFA_E_NOT_VALID;
}

extern "C" int32_t pfa_dir_has_detail_configs(pfa* h, void* p, void* q) {
  // Any answer other than exactly 1, error codes included, is turned into 0.
  return pfa_is_valid(h) && pfaloc_call_FPP(h, PfaDirHasDetailConfigs, p, q) == 1 ? 1 : 0;
}

extern "C" int32_t pfa_dir_get_detail_configs(pfa* h, void** out1, void** out2, void* p, void* q) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  // The arrays are made before the method runs and are not released here if it fails, so the
  // caller must free them whatever status the method gives.
  if (out1 != nullptr) *out1 = xar_alloc_global(0, 8, 10);
  if (out2 != nullptr) *out2 = xar_alloc_global(0, 8, 10);
  return pfaloc_call_FPPPP(h, PfaDirGetDetailConfigs, out1, out2, p, q);
}

extern "C" int32_t pfa_dir_set_detail_config(pfa* h, void* p, void* q) {
  return pfa_is_valid(h) ? pfaloc_call_FPP(h, PfaDirSetDetailConfig, p, q) : PFA_E_NOT_VALID;
}

extern "C" int32_t pfa_dir_free_detail_config_data(void** data) {
  if (data == nullptr) return PFA_E_NO_ERROR;
  // data is indexed by location type and must have PFA_LOC_TYPE_COUNT slots; each type frees its
  // own data. The slots keep their old pointers, so the same array must not be passed twice.
  for (int32_t type = 0; type < PFA_LOC_TYPE_COUNT; type++)
    if (data[type] != nullptr) pfaloc_call_P(type, PfaDirFreeDetailConfigData, data[type]);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_get_properties_url(pfa* h, char** out) {
  const int32_t status = pfaloc_call_FP(h, PfaGetPropertiesURL, out);
  if (status == PFA_E_NO_ERROR && is_debug_mode_on(kTraceMode) != 0 && out != nullptr && *out != nullptr) {
    // Zeroed so that the message prints an empty name if the full name cannot be read; the trace
    // does not affect the status.
    char full[PFA_NAME_SIZE + 8] = {};
    pfa_get_full_name(h, full);
    dbg_info_msg("pfa_get_properties_url", "%s for %s", *out, full);
  }
  return status;
}

extern "C" int32_t pfa_loc_uses_inst_index(pfa* h) { return pfaloc_call_F(h, PfaLocUsesInstIndex); }

extern "C" int32_t pfa_dir_get_categories_for_type(pfa* h, int32_t a, int32_t type, int32_t c, void** list,
                                                   int32_t* flag) {
  // The fixed lists need both outputs; with either one null the request goes to the location
  // method.
  if (get_run_mode() == kCategoryMode && (type == kIgesType || type == kStepType) && list != nullptr &&
      flag != nullptr) {
    // Type 134 gets two texts and flag 1, type 539 one text and flag 0.
    if (type == kIgesType) {
      *list = text_list({u"IGES Input", u"IGES Output"});
      *flag = 1;
    } else {
      *list = text_list({u"STEP file"});
      *flag = 0;
    }
    return PFA_E_NO_ERROR;
  }
  return pfaloc_call_FIIIPP(h, PfaDirGetCategoriesForType, a, type, c, list, flag);
}
