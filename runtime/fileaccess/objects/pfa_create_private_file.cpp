// A new file only its owner may use, opened on the handle.
#include <string.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

constexpr int32_t kOwnerOnly = 0700;
constexpr size_t kModeSize = 16;

// The caller's mode with the C runtime's "x" (a new file or nothing: a file
// or link planted at the name since the check fails the open instead of
// taking the data) and "p" (made for its owner alone, whatever the umask).
bool private_mode(const char* mode, char* out) {
  const size_t n = strlen(mode);
  if (n + 3 > kModeSize) return false;
  memcpy(out, mode, n + 1);
  if (mode[0] == 'w' && strchr(mode, 'x') == nullptr) strcat(out, "x");
  if (strchr(mode, 'p') == nullptr) strcat(out, "p");
  return true;
}

}  // namespace

extern "C" int32_t pfa_create_private_file(pfa* h, const char* mode) {
  if (!pfa_is_valid(h) || mode == nullptr) return PFA_E_NOT_VALID;
  // The name is looked for as it is spelt, not folded to lower case.
  if (pfa_access_low(h, 0, 0) == 1) return PFA_E_EXIST;
  char exclusive[kModeSize];
  if (!private_mode(mode, exclusive)) return PFA_E_INVALID_INPUT;
  int32_t status = pfa_fopen(h, 0, exclusive);
  if (status != PFA_E_NO_ERROR) return status;
  status = pfa_chmod(h, kOwnerOnly);
  if (status != PFA_E_NO_ERROR) {
    // A file others could use is not kept.
    pfa_close(h);
    pfa_delete_file(h, 0);
  }
  return status;
}
