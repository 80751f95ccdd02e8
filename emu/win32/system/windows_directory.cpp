// GetWindowsDirectoryA/W: the emulated Windows directory.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env_store.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/system/sysinfo.h"

namespace {

const char kDefault[] = "C:\\WINDOWS";
const char kVariable[] = "EMU_WINDIR";

// The directory in absolute Windows form (malloc), or null with *error set.
char* windows_directory(DWORD* error) {
  emu_env_lock();
  const char* entry = emu_env_find_locked(kVariable, sizeof kVariable - 1);
  const char* value = entry != nullptr ? entry + sizeof kVariable : nullptr;
  char* name = strdup(value != nullptr && value[0] != '\0' ? value : kDefault);
  emu_env_unlock();
  if (name == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  char* full = emu_path_full_dup(name, error);
  free(name);
  return full;  // null or the full form, whose only trailing separator is a root's
}

}  // namespace

extern "C" UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  if (!emu_result_buffer_usable(buffer, size)) return 0;
  DWORD error = ERROR_SUCCESS;
  char* dir = windows_directory(&error);
  return emu_result_made_a(dir, error, buffer, size);
}

extern "C" UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  if (!emu_result_buffer_usable(buffer, size)) return 0;
  DWORD error = ERROR_SUCCESS;
  char* dir = windows_directory(&error);
  return emu_result_made_w(dir, error, buffer, size);
}
