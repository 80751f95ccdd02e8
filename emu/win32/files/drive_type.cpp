// GetDriveTypeA/W: the type the drive table gives a root whose directory
// is there.
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"

namespace {

// Tells what kind of drive a root is, and only while the root's directory exists on the Linux
// side. A null root becomes the current one in drive_type; type_of then checks the form, takes the
// type from the drive table and translates the root to test its directory.
bool is_directory(const char* linux_path) {
  struct stat st;
  return stat(linux_path, &st) == 0 && S_ISDIR(st.st_mode);
}

UINT type_of(const char* root) {
  if (!emu_is_root_form(root)) return DRIVE_NO_ROOT_DIR;
  // A root without a drive letter has no entry in the drive table and keeps this type.
  UINT type = DRIVE_REMOTE;
  if (root[1] == ':') {
    emu_drive_facts facts;
    if (emu_drive_get_facts(root[0], &facts) != 0) return DRIVE_NO_ROOT_DIR;
    type = facts.type;
  }
  // "X:" alone would mean the drive's current directory to the translation.
  char drive_root[4] = {root[0], ':', '\\', '\0'};
  DWORD error = ERROR_SUCCESS;
  char* linux_path = emu_path_to_linux_dup(root[1] == ':' ? drive_root : root, &error);
  const bool there = linux_path != nullptr && is_directory(linux_path);
  free(linux_path);
  return there ? type : DRIVE_NO_ROOT_DIR;
}

UINT drive_type(const char* root) {
  if (root != nullptr) return type_of(root);
  DWORD error = ERROR_SUCCESS;
  char* current = emu_current_root_dup(&error);
  // Failing to find the current root gives DRIVE_UNKNOWN, while a root that was found but has no
  // directory gives DRIVE_NO_ROOT_DIR.
  if (current == nullptr) return DRIVE_UNKNOWN;
  const UINT type = type_of(current);
  free(current);
  return type;
}

}  // namespace

extern "C" UINT GetDriveTypeA(LPCSTR root) {
  if (root == nullptr) return drive_type(nullptr);
  return emu_through_acp_name(root, DRIVE_UNKNOWN, drive_type);
}

extern "C" UINT GetDriveTypeW(LPCWSTR root) {
  if (root == nullptr) return drive_type(nullptr);
  return emu_through_narrow_name(root, DRIVE_UNKNOWN, drive_type);
}
