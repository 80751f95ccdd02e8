// Calls that hand a question to the handle's location and check its
// answer: the quick subclass check, the tag control, the second content
// message and the content names (with a made-up list for debugging on the
// standard file system).
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_accessors_internal.h"
#include "runtime/fileaccess/handle/pfa_inst_handle.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

// The location's quick subclass answer for h: 0 with *value, else not 0.
int32_t quick_check(pfa* h, int32_t* value) {
  return pfa_is_valid(h) ? pfaloc_call_FP(h, PfaQuickSubclassCheck, value) : -1;
}

}  // namespace

extern "C" int32_t pfa_get_file_subclass_quickly(const pfa* h, int32_t* value) {
  if (!pfa_is_valid(h) || value == nullptr) return PFA_E_INVALID_INPUT;
  if (pfa_attached_subclass(h, value) == PFA_E_NO_ERROR) return PFA_E_NO_ERROR;
  pfa* instance = nullptr;
  const int32_t status = pfa_get_inst_pfa(const_cast<pfa*>(h), &instance, 0);
  if (status != PFA_E_NO_ERROR && status != PFA_E_NOT_FOUND) {
    dbg_err_crash_fmt("pfa_get_file_subclass_quickly", "problem with inst_pfa");
    instance = nullptr;
  }
  if (status == PFA_E_NO_ERROR && quick_check(instance, value) == 0) return PFA_E_NO_ERROR;
  if (quick_check(const_cast<pfa*>(h), value) == 0) return PFA_E_NO_ERROR;
  return PFA_E_NOT_FOUND;
}

extern "C" int32_t pfaloc_ugc_tag_control(pfa* h, void* value, int32_t argument) {
  if (!pfa_is_valid(h) || pfaloc_supports_method(h, PfaLocUGCTagControl) == 0) return 0;
  const int32_t answer = pfaloc_call_FIP(h, PfaLocUGCTagControl, argument, value);
  if (answer == 0 || answer == 64 || answer == 128) return answer;
  dbg_err_crash_fmt("pfaloc_ugc_tag_control", "invalid result %d", answer);
  return 0;
}

extern "C" int32_t pfa_get_2nd_content_msg(pfa* h, void* first, void* second, void* third, int32_t* out,
                                           void* further) {
  if (!pfa_is_valid(h) || first == nullptr || second == nullptr || third == nullptr || out == nullptr) return 0;
  if (pfaloc_supports_method(h, PfaGet2ndContentMsg) == 0) {
    *out = 0;
    return 0;
  }
  return pfaloc_call_FPPPPP(h, PfaGet2ndContentMsg, first, second, third, out, further) == 0 ? 1 : 0;
}

namespace {

// The made-up list of the standard file system for debugging: three names
// of one model in memory-manager blocks the caller frees. False when
// memory ran out (nothing is kept then).
bool made_up_names(char*** names, int32_t** kinds, int32_t* count, void** out) {
  static const char* const kNames[] = {"bushing.igs", "bushing.drw", "bushing.dxf"};
  static const int32_t kKinds[] = {4, 1, 4};
  auto* list = static_cast<char**>(memmgr_getmem(sizeof kNames));
  auto* kind = static_cast<int32_t*>(memmgr_getmem(sizeof kKinds));
  bool made = list != nullptr && kind != nullptr;
  for (int32_t i = 0; made && i < 3; ++i) made = (list[i] = pro_strdup(kNames[i])) != nullptr;
  if (!made) {
    for (int32_t i = 0; list != nullptr && i < 3 && list[i] != nullptr; ++i) memmgr_freemem(list[i]);
    memmgr_freemem(list);
    memmgr_freemem(kind);
    return false;
  }
  memcpy(kind, kKinds, sizeof kKinds);
  *names = list;
  *kinds = kind;
  *count = 3;
  *out = nullptr;
  return true;
}

}  // namespace

extern "C" int32_t pfa_get_content_names(pfa* h, char*** names, int32_t** kinds, int32_t* count, void** out) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t status = pfaloc_call_FPPPP(h, PfaGetContentNames, names, kinds, count, out);
  if (status == 0 || !is_debug_mode_on(58467) || h->loc_type != PfaStdFilesystem) return status;
  if (names == nullptr || kinds == nullptr || count == nullptr || out == nullptr) return status;
  return made_up_names(names, kinds, count, out) ? PFA_E_NO_ERROR : PFA_E_NO_SPACE;
}
