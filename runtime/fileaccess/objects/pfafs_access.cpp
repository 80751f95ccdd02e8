// The access test of the Windows location: exists, execute, write and read
// answers (1 allowed, 0 not) from attributes, the drive's type and the
// file's security, with an open test or a probe file where Windows cannot
// tell.
#include <stdlib.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/files.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/volume.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_net_enum.h"
#include "runtime/platform/os_family.h"

namespace {

// Two location entry points, pfafs_access and pfaunc_access, feed Win32_pfa_access_work, which
// builds the name in the form they choose, reads its attributes once and branches on the mode. A
// listing comes in through pfafs_listed_write_access instead, which hands the attributes it
// already has straight to write_test. The form matters beyond the name's spelling: it selects how
// the directory text is built and whether reading is checked against security at all.
constexpr int32_t kFullForm = 0;
constexpr int32_t kOsForm = 1;

// The length is tested first because the converter is not told how large the buffer is.
bool widen(const char* name, char16_t* wide) {
  return strlen(name) < PFA_NAME_SIZE && btk_str_to_wstr(wide, name) != nullptr;
}

UINT drive_type(const char* dir) {
  char16_t wide[PFA_NAME_SIZE + 8];
  return widen(dir, wide) ? GetDriveTypeW(wide) : DRIVE_UNKNOWN;
}

// A drive whose facts cannot be read counts as not Samba.
bool is_samba(char letter) {
  emu_drive_facts facts;
  return emu_drive_get_facts(letter, &facts) == 0 && strcmp(facts.file_system, "Samba") == 0;
}

bool opens_for_writing(const char* dir) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (!widen(dir, wide)) return false;
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS, and OPEN_EXISTING makes
  // sure the test creates nothing.
  HANDLE handle =
      CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// The directory of the name, by the name form; the current directory's
// location when the name has none.
bool directory_text(pfa* h, int32_t form, char* out) {
  const int32_t flags = form == kOsForm ? PFA_NAME_DEVICE | PFA_NAME_PATH : PFA_NAME_LOCATION;
  if (pfa_get_file_name_mixed_case(h, flags, out, pfa_case_rule(h)) != PFA_E_NO_ERROR) return false;
  if (out[0] != '\0') return true;
  pfa* cur = pfa_get_cur_dir();
  return cur != nullptr && pfa_get_location_string(cur, out, nullptr) == PFA_E_NO_ERROR;
}

// folder (unless null) keeps the test of the name's folder, which is the
// same for every name in it (-1 until made).
int32_t write_test(pfa* h, int32_t form, const char* name, int32_t attributes, int32_t* folder = nullptr) {
  // On Windows the read-only attribute of a directory does not stop files being made in it, so it
  // decides for other objects only.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 && h->obj_type != PFA_OBJ_DIR) return 0;
  char dir[PFA_NAME_SIZE + 8];
  if (!directory_text(h, form, dir)) return 0;
  const UINT type = drive_type(dir);
  // Only a fixed drive on NT goes on to the security check below. A fixed drive elsewhere is taken
  // as writable, and other drive types are tried out in practice.
  if (type != DRIVE_FIXED || pro_os_is_not_nt() != 0) {
    if (type == DRIVE_FIXED) return 1;
    // This comes after the read-only test, so a kept answer of 1 from one file does not make a
    // read-only neighbour writable.
    if (folder != nullptr && *folder >= 0) return *folder;
    // Samba drives go straight to the probe file; on others it is made only when opening the
    // directory for writing fails.
    const int32_t answer = (!is_samba(dir[0]) && opens_for_writing(dir)) ? 1 : pfafs_dir_write_test(dir);
    if (folder != nullptr) *folder = answer;
    return answer;
  }
  return pfafs_access_check(name, FILE_GENERIC_WRITE);
}

int32_t read_test(pfa* h, int32_t form, const char* name) {
  if (pro_os_is_not_nt() != 0 || form == kFullForm) return 1;
  char letter = name[0];
  // A relative name does not start with its drive: "data.txt" would give 'd'. The letter comes
  // from the current directory's device, and without one the answer is 1.
  if (!pfa_is_absolute(h)) {
    pfa* cur = pfa_get_cur_dir();
    char device[32] = {};
    if (cur == nullptr || cur->loc_type != PfaStdFilesystem || pfa_get_device(cur, device) != PFA_E_NO_ERROR ||
        device[0] == '\0')
      return 1;
    letter = device[0];
  }
  const bool is_letter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
  if (!is_letter) return 1;
  emu_drive_facts facts;
  // Remote drives answer 1 without the security check; a drive whose facts cannot be read still
  // gets it.
  if (emu_drive_get_facts(letter, &facts) == 0 && facts.type == DRIVE_REMOTE) return 1;
  return pfafs_access_check(name, FILE_GENERIC_READ);
}

}  // namespace

extern "C" int32_t Win32_pfa_access_work(pfa* h, int32_t mode, int32_t form) {
  char device[32] = {};
  // The device "/" is answered before any disk lookup: it exists and can be read, but is not
  // writable or executable.
  if (pfa_get_device(h, device) == PFA_E_NO_ERROR && strcmp(device, "/") == 0) return mode == 0 || mode == 4;
  char name[PFA_NAME_SIZE + 8];
  const int32_t named = form == kOsForm ? pfafs_os_name(h, name) : pfa_get_full_name(h, name);
  if (named != PFA_E_NO_ERROR) return 0;
  const int32_t attributes = pfafs_get_file_attributes(name);
  // No attributes means nothing usable at the name, so every mode answers 0.
  if (attributes == -1) return 0;
  switch (mode) {
    case 0: return 1;
    case 1: {
      char ext[PFA_NAME_SIZE] = {};
      pfa_get_extension(h, ext);
      // A Linux program carries no extension: its execute bit counts as one.
      return pfafs_is_exec_extension(ext) || emu_file_runs_as_program(name) != 0 ? 1 : 0;
    }
    case 2: return write_test(h, form, name, attributes);
    case 4: return read_test(h, form, name);
    // Modes are single values, not bits to combine: 6 for read and write lands here and gives 0.
    default: dbg_info_msg("Win32_pfa_access_work", "bad mode %d", mode); return 0;
  }
}

extern "C" int32_t pfafs_listed_write_access(pfa* entry, uint32_t attributes, int32_t* folder) {
  // Without usable attributes, or at another location, the full test runs and the folder answer is
  // neither read nor stored.
  if (!pfa_is_valid(entry) || attributes == INVALID_FILE_ATTRIBUTES || entry->loc_type != PfaStdFilesystem)
    return pfa_access(entry, 2);
  // The same steps as Win32_pfa_access_work's, on the form pfa_access tests.
  const PfaParsedForm parsed(entry);
  pfa* h = parsed.h;
  char device[32] = {};
  if (pfa_get_device(h, device) == PFA_E_NO_ERROR && strcmp(device, "/") == 0) return 0;
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return 0;
  // A folder's name is its own folder's, not the one listed.
  return write_test(h, kOsForm, name, static_cast<int32_t>(attributes), h->obj_type != PFA_OBJ_DIR ? folder : nullptr);
}

extern "C" int32_t pfafs_access(pfa* h, int32_t mode, int32_t /*case_rule*/) {
  return Win32_pfa_access_work(h, mode, kOsForm);
}

extern "C" int32_t pfaunc_access(pfa* h, int32_t mode, int32_t /*case_rule*/) {
  char share[PFA_NAME_SIZE] = {};
  if (pfa_get_device(h, share) == PFA_E_NO_ERROR && share[0] != '\0') return Win32_pfa_access_work(h, mode, kFullForm);
  // With no share in the name, writing and executing are refused, and existence and reading both
  // depend on whether the location can be enumerated.
  if (mode != 0 && mode != 4) return 0;
  char location[PFA_NAME_SIZE + 8];
  if (pfa_get_location_string(h, location, nullptr) != PFA_E_NO_ERROR) return 0;
  return pfafs_net_enum_possible(location);
}
