// GetVolumeInformationA/W: a drive root's label, serial and file-system
// name, taken from the drive table's facts.
#include <string.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/files/volume.h"

namespace {

constexpr DWORD kMaxComponent = 255;
constexpr DWORD kCaseKeepingFlags = 3;  // case-sensitive search, case kept

// The facts of the root's drive, or false with the last error set.
bool facts_of_root(const char* root, emu_drive_facts* facts) {
  // The null test comes first because emu_is_root_form reads the name's first characters. A share
  // root such as "\\server\share" has the form of a root but no colon second, so it gives
  // ERROR_NOT_SUPPORTED; null or "C:\dir" gives ERROR_INVALID_NAME.
  if (root == nullptr || !emu_is_root_form(root) || root[1] != ':') {
    SetLastError(root != nullptr && emu_is_root_form(root) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_NAME);
    return false;
  }
  // "c:", "c:/" and "c:\" all pass the test above and become the one spelling "c:\" here.
  const char drive_root[4] = {root[0], ':', '\\', '\0'};
  // Facts alone do not show that the drive's directory exists, so the drive type is asked first.
  if (GetDriveTypeA(drive_root) == DRIVE_NO_ROOT_DIR || emu_drive_get_facts(root[0], facts) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

void put_numbers(const emu_drive_facts& facts, LPDWORD serial, LPDWORD max_component, LPDWORD flags) {
  if (serial != nullptr) *serial = facts.serial;
  if (max_component != nullptr) *max_component = kMaxComponent;
  if (flags != nullptr) *flags = kCaseKeepingFlags;
}

// The size includes the terminator: "NTFS" needs 5, and a size of 4 or 0 is refused before
// anything is written.
bool put_narrow(const char* text, LPSTR out, DWORD size) {
  if (out == nullptr) return true;
  if (strlen(text) >= size) return false;
  emu_acp_text_put(text, out, size);
  return true;
}

bool put_wide(const char* text, LPWSTR out, DWORD size) {
  if (out == nullptr) return true;
  // A count equal to size leaves no room for the terminator, so it fails like a longer text.
  const size_t n = emu_utf8_to_utf16(text, strlen(text), out, size);
  if (n == EMU_UTF_INVALID || n >= size) return false;
  out[n] = 0;
  return true;
}

}  // namespace

extern "C" BOOL GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD label_size, LPDWORD serial, LPDWORD max_component,
                                      LPDWORD flags, LPSTR file_system, DWORD file_system_size) {
  emu_drive_facts facts;
  if (!facts_of_root(root, &facts)) return FALSE;
  // The label is written first, so a file_system buffer that is too small returns FALSE with the
  // label already filled but the numbers untouched.
  if (!put_narrow(facts.label, label, label_size) || !put_narrow(facts.file_system, file_system, file_system_size)) {
    SetLastError(ERROR_MORE_DATA);
    return FALSE;
  }
  put_numbers(facts, serial, max_component, flags);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

extern "C" BOOL GetVolumeInformationW(LPCWSTR root, LPWSTR label, DWORD label_size, LPDWORD serial,
                                      LPDWORD max_component, LPDWORD flags, LPWSTR file_system,
                                      DWORD file_system_size) {
  // The lambda fills the caller's buffers directly through its captures; only the root passes
  // through the narrow form.
  return emu_through_narrow_name(root, FALSE, [&](const char* root8) -> BOOL {
    emu_drive_facts facts;
    if (!facts_of_root(root8, &facts)) return FALSE;
    if (!put_wide(facts.label, label, label_size) || !put_wide(facts.file_system, file_system, file_system_size)) {
      SetLastError(ERROR_MORE_DATA);
      return FALSE;
    }
    put_numbers(facts, serial, max_component, flags);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  });
}
