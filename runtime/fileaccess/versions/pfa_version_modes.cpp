// Setting a handle's version by mode, comparing two handles' versions and
// turning a version specification (0 latest, -n below the latest) into an
// existing version.
#include <stdlib.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// The location's versioning, or the stand-in for a location without it.
int32_t versioning_or(const pfa* h, int32_t missing) {
  const int32_t answer = pfa_loc_versioning(h);
  return answer == -1 ? missing : answer;
}

// Empties out first, so it is a terminated string even when the handle has no private part. That
// case returns -1, which pfa_same_version tells apart from the 0 of a text that was read.
int32_t private_part(const pfa* h, char* out) {
  out[0] = '\0';
  return pfa_has_private_part(h) ? pfa_get_string_version(h, out) : -1;
}

// Yields -1, 0 or 1 from two comparisons, because x - y could overflow for numbers far apart.
int compare_ints(const void* a, const void* b) {
  const int32_t x = *static_cast<const int32_t*>(a);
  const int32_t y = *static_cast<const int32_t*>(b);
  return (x > y) - (x < y);
}

}  // namespace

// Asks the location first and searches the directory listing only when that call fails. Mode 1
// asks for the latest version and mode 2 for the next free one. The handle's version changes only
// after a number or a string version has been found.
extern "C" int32_t pfa_set_version_by_mode(pfa* h, int32_t mode, int32_t* out) {
  if (!pfa_is_valid(h)) return PFA_E_INVALID_INPUT;
  int32_t number = 0;
  char string_version[PFA_NAME_SIZE] = {};
  if (pfaloc_call_FIPP(h, PfaGetFileVersion, mode, &number, string_version) != PFA_E_NO_ERROR) {
    pfa* dir = pfa_new_containing_dir(h);
    char text[PFA_NAME_SIZE + 8];
    int32_t status = PFA_E_NO_ACCESS;
    // Without a directory or a name the status stays PFA_E_NO_ACCESS, and the handle keeps its
    // version.
    if (dir != nullptr && pfa_get_file_name(h, PFA_NAME_BASE | PFA_NAME_EXT, text) == PFA_E_NO_ERROR)
      status = pfa_find_version_in_dir(dir, text, mode, &number, 0, 0);
    pfa_free_pro_file(&dir);
    if (status != PFA_E_NO_ERROR) return status;
  } else if (string_version[0] != '\0') {
    const int32_t status = pfa_put_string_version(h, string_version);
    if (status != PFA_E_NO_ERROR) return status;
  } else if (number < 0) {
    return PFA_E_NOT_FOUND;
  } else if (mode == 2 && number > PFA_VERSION_MAX) {
    return PFA_E_NO_SPACE;
  }
  if (out != nullptr) *out = number;
  return pfa_put_version(h, number);
}

extern "C" int32_t pfa_set_latest_version(pfa* h, int32_t* out) { return pfa_set_version_by_mode(h, 1, out); }

extern "C" int32_t pfa_set_next_version(pfa* h) { return pfa_set_version_by_mode(h, 2, nullptr); }

extern "C" int32_t pfa_same_version(pfa* first, pfa* second) {
  if (!pfa_is_valid(first) || !pfa_is_valid(second)) return 0;
  const int32_t a = versioning_or(first, 3);
  const int32_t b = versioning_or(second, 2);
  if ((a & ~1) != (b & ~1)) return 0;
  if ((a & 0x2) != 0) {
    const int32_t v = first->version;
    const int32_t w = second->version;
    // Versions 0 and 1 count as the same, so 0 against 1 passes, while 1 against 2 answers 0.
    if (v != w && !((v == 0 || v == 1) && (w == 0 || w == 1))) return 0;
  }
  if ((a & 0x4) != 0) {
    char x[PFA_NAME_SIZE], y[PFA_NAME_SIZE];
    // Private parts separate the handles only when both can be read; a handle without one matches
    // any other here.
    if (private_part(first, x) == 0 && private_part(second, y) == 0 && strcmp(x, y) != 0) return 0;
  }
  return 1;
}

extern "C" int32_t pfa_resolve_version_spec(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_INVALID_INPUT;
  const int32_t version = h->version;
  if (version == 0 && !pfa_has_private_part(h)) return pfa_set_latest_version(h, nullptr);
  if (version < 0) {
    int32_t* list = nullptr;
    const int32_t count = pfa_get_versions(h, &list);
    const int32_t below = -version;
    int32_t status = PFA_E_NOT_FOUND;
    // The offset counts places in the sorted list, not numbers. With versions 9, 2 and 5 and a
    // specification of -1, the sorted list is 2, 5, 9 and index 3 - 1 - 1 = 1 gives 5. A
    // specification of -3 fails, since 3 < 3 is false.
    if (count > 0 && below < count) {
      qsort(list, static_cast<size_t>(count), sizeof *list, compare_ints);
      status = pfa_put_version(h, list[count - below - 1]);
    }
    xar_free(&list);
    return status;
  }
  if (pfa_access(h, 0) == 1) return PFA_E_NO_ERROR;
  // From 2 upwards the number must exist as given. Below that the file may be listed under 0 or 1,
  // so 0 is tried too, and a failure leaves the handle at 1.
  if (version >= 2) return PFA_E_NOT_FOUND;
  pfa_put_version(h, 0);
  if (pfa_access(h, 0) == 1) return PFA_E_NO_ERROR;
  pfa_put_version(h, 1);
  return PFA_E_NOT_FOUND;
}

extern "C" int32_t pfa_set_version_if_missing(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_INVALID_INPUT;
  if ((versioning_or(h, 3) & 0x4) == 0) return PFA_E_NOT_VALID;
  if (pfa_has_private_part(h)) return PFA_E_EXIST;
  int32_t number = 0;
  char string_version[PFA_NAME_SIZE] = {};
  const int32_t status = pfaloc_call_FIPP(h, PfaGetFileVersion, 1, &number, string_version);
  if (status != PFA_E_NO_ERROR) return status;
  if (number < 0) return PFA_E_NOT_FOUND;
  if (string_version[0] != '\0') return pfa_put_string_version(h, string_version);
  dbg_info_msg("pfa_set_version_if_missing", "no string version");
  return PFA_E_NO_ERROR;
}
