// The host's workspace and commonspace directories: reading them, testing
// whether a path lies in one, and pointing a handle at the other one.
#include <string.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa_host_hooks.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Asks the host for its two space directories through an optional hook and compares paths with
// them by their leading text. Without the hook both directories are null, which the readers report
// as an invalid name and the tests take as no match. The swap compares in narrow text, because a
// handle's location is narrow while the host's directories are wide.
const char16_t* space_dir(const char16_t* which) {
  if (pfa_host_hooks.space_dir == nullptr) return nullptr;
  return pfa_host_hooks.space_dir(which);
}

const char16_t* workspace() { return space_dir(u"PDM_WORKSPACE"); }
const char16_t* commonspace() { return space_dir(u"PDM_COMMONSPACE"); }

int32_t copy_out(const char16_t* dir, char16_t* out) {
  if (dir == nullptr) return PFA_E_INVALID_NAME;
  if (out != nullptr) {
    size_t n = pro_wcslen(dir);
    // A directory that does not fit is cut to PFA_NAME_SIZE - 1 units, leaving room for the
    // terminator, and still counts as success.
    if (n >= PFA_NAME_SIZE) n = PFA_NAME_SIZE - 1;
    memcpy(out, dir, n * sizeof(char16_t));
    out[n] = u'\0';
  }
  return PFA_E_NO_ERROR;
}

bool starts_with(const char16_t* path, const char16_t* dir) {
  return dir != nullptr && pro_wcsncmp(path, dir, pro_wcslen(dir)) == 0;
}

bool starts_with(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

}  // namespace

extern "C" int32_t pfa_get_pdm_workspace(char16_t* out) { return copy_out(workspace(), out); }

extern "C" int32_t pfa_get_pdm_commonspace(char16_t* out) { return copy_out(commonspace(), out); }

extern "C" int32_t pfa_in_pdm_space(const char16_t* path) {
  if (path == nullptr) return 0;
  return starts_with(path, workspace()) || starts_with(path, commonspace()) ? 1 : 0;
}

extern "C" int32_t pfa_swap_pdm_space(const pfa* h, pfa* other) {
  const char16_t* work = workspace();
  const char16_t* common = commonspace();
  if (work == nullptr || common == nullptr || other == nullptr) return 0;
  char location[PFA_NAME_SIZE];
  if (pfa_get_location_string(h, location, nullptr) != PFA_E_NO_ERROR) return 0;
  char work_text[PFA_NAME_SIZE * 4];
  char common_text[PFA_NAME_SIZE * 4];
  if (pro_wcs_to_mbs_buf(work, work_text, sizeof work_text) != 0) return 0;
  if (pro_wcs_to_mbs_buf(common, common_text, sizeof common_text) != 0) return 0;
  const char* target = nullptr;
  // The workspace is tested first, so it wins when a location begins with both directories.
  if (starts_with(location, work_text)) {
    target = common_text;
  } else if (starts_with(location, common_text)) {
    target = work_text;
  }
  if (target == nullptr) return 0;
  // Only the other directory itself is parsed into other; whatever followed the prefix in h's
  // location is not carried over.
  return pfa_parse_to_pro_file(other, target) == PFA_E_NO_ERROR ? 1 : 0;
}
