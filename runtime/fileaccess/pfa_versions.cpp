// Versions of a file name: the highest present and the list of all, read
// from one directory search of "name.*". Least form: the handle's full
// name is the plain name, and the location is the standard file system.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/find.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_version.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Calls visit with every version number present: 0 for the plain name,
// N for "name.N". False when the name cannot be had.
template <class Visit>
bool each_version(const char* full, Visit visit) {
  const size_t length = strlen(full);
  if (length == 0 || length + 3 > PFA_NAME_SIZE + 8) return false;
  const char* part = full;
  for (const char* p = full; *p != '\0'; p++)
    if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
  const size_t part_length = strlen(part);
  char pattern[PFA_NAME_SIZE + 8];
  memcpy(pattern, full, length);
  memcpy(pattern + length, ".*", 3);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const char* suffix = found.cFileName + part_length;
      if (strlen(found.cFileName) <= part_length + 1 || *suffix != '.') continue;
      char* end = nullptr;
      const long number = strtol(suffix + 1, &end, 10);
      if (*end == '\0' && suffix[1] >= '0' && suffix[1] <= '9' && number > 0 && number < 32768)
        visit(static_cast<int32_t>(number));
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  HANDLE plain = FindFirstFileA(full, &found);
  if (plain != INVALID_HANDLE_VALUE) {
    visit(0);
    FindClose(plain);
  }
  return true;
}

}  // namespace

// Mode 0: the handle's own version. Mode 1: the latest present (2 when
// none is). Mode 2: the next free one (1 when none is present).
extern "C" int32_t pfa_resolve_version(pfa* h, int32_t mode, int32_t* number) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (number == nullptr || mode < 0 || mode > 2) return PFA_E_INVALID_INPUT;
  // Other locations are not asked yet: the handle's own version stands.
  if (mode == 0 || h->loc_type != PfaStdFilesystem) {
    *number = h->version;
    return PFA_E_NO_ERROR;
  }
  char full[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, full) != 0) return PFA_E_NOT_VALID;
  int32_t highest = -1;
  each_version(full, [&](int32_t v) {
    if (v > highest) highest = v;
  });
  if (highest < 0) {
    if (mode == 1) return PFA_E_NOT_FOUND;
    *number = 1;
    return PFA_E_NO_ERROR;
  }
  *number = mode == 2 ? highest + 1 : highest;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_find_version_in_dir(pfa* dir, const char* name, int32_t mode, int32_t* number, int32_t ignored,
                                           int32_t ask_location) {
  (void)ignored;
  (void)ask_location;
  char location[PFA_NAME_SIZE + 8] = "";
  if (dir == nullptr || name == nullptr || pfa_get_full_name(dir, location) != 0) return PFA_E_NOT_VALID;
  if (strlen(location) + strlen(name) >= PFA_NAME_SIZE) return PFA_E_NOT_VALID;
  strcat(location, name);
  pfa* h = pfa_new_from_name(location);
  if (h == nullptr) return PFA_E_NOT_VALID;
  const int32_t status = pfa_resolve_version(h, mode, number);
  pfa_free_pro_file(&h);
  return status;
}

extern "C" int32_t pfa_get_versions(pfa* h, int32_t** list) {
  char full[PFA_NAME_SIZE + 8];
  if (h == nullptr || list == nullptr || pfa_get_full_name(h, full) != 0) return -1;
  *list = nullptr;
  int32_t count = 0;
  each_version(full, [&](int32_t v) {
    xar_alloc_or_append(list, 1, sizeof(int32_t), 10, &v);
    count++;
  });
  return count;
}
