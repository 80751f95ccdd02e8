// SetEnvironmentVariableA/W.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

// Refuses a null or empty name or one with '=', then changes environ through the shared store with
// its lock held. The wide call turns both strings into UTF-8 and goes through the narrow one, so
// the same name checks serve both. A null value removes the variable.
extern "C" BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (name == nullptr || name[0] == '\0' || strchr(name, '=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  emu_env_lock();
  DWORD error = emu_env_set_locked(name, strlen(name), value);
  emu_env_unlock();
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char* name8 = emu_utf16_to_utf8_dup(name);
  char* value8 = value != nullptr ? emu_utf16_to_utf8_dup(value) : nullptr;
  BOOL ok = FALSE;
  // A null value8 counts as a failure only when a value was given; otherwise it is the request to
  // remove.
  if (name8 == nullptr || (value != nullptr && value8 == nullptr)) {
    SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
  } else {
    ok = SetEnvironmentVariableA(name8, value8);
  }
  free(name8);
  free(value8);
  return ok;
}
