// Copies and deletions by wide name that first attach content hints
// (model name and dependency type) to the handle they change.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"

namespace {

// Both calls build handles from wide names, set the hints on the handle about to change, and run
// the file operation only if that succeeded. The first failing status is what the caller gets, and
// the handles last no longer than the call.
constexpr int32_t kNamedVersion = 0;
constexpr int32_t kLatestVersion = 1;

int32_t hint(pfa* h, const char16_t* model, int32_t dependency) {
  return pfa_set_content_hints(h, model, dependency, 0, nullptr, 0, nullptr);
}

}  // namespace

extern "C" int32_t pfa_copy_wfile_with_hints(const char16_t* source, const char16_t* target, const char16_t* model,
                                             int32_t dependency) {
  pfa* from = pfa_new_from_wname(source);
  pfa* to = pfa_new_from_wname(target);
  // The hints go on the target, as the source is only read. A name that gives no handle stops the
  // copy with PFA_E_INVALID_INPUT.
  int32_t status = from != nullptr && to != nullptr ? hint(to, model, dependency) : PFA_E_INVALID_INPUT;
  if (status == PFA_E_NO_ERROR) status = pfa_copy_file(from, kLatestVersion, to, kNamedVersion);
  // Also reached when only one handle was made, so that one is still freed.
  pfa_free_pro_file(&from);
  pfa_free_pro_file(&to);
  return status;
}

extern "C" int32_t pfa_delete_wfile_with_hints(const char16_t* name, const char16_t* model, int32_t dependency) {
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return PFA_E_INVALID_INPUT;
  int32_t status = hint(h, model, dependency);
  if (status == PFA_E_NO_ERROR) status = pfa_delete_file(h, kLatestVersion);
  pfa_free_pro_file(&h);
  return status;
}
