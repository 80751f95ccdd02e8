// emu_putenv / emu_wputenv: "NAME=value" assignments, always copied.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/utf.h"

// Splits an assignment at its first '=' and sets or removes the variable through the shared store
// under its lock, with failures given as -1 and errno. The wide call converts to UTF-8 first.
extern "C" int emu_putenv(const char* assignment) {
  const char* eq = assignment != nullptr ? strchr(assignment, '=') : nullptr;
  if (eq == nullptr || eq == assignment) {
    errno = EINVAL;
    return -1;
  }
  const char* value = eq[1] != '\0' ? eq + 1 : nullptr;  // "NAME=" removes
  emu_env_lock();
  // The name ends at '=', not at a null, so its length goes along: "AB=c" gives 2.
  DWORD error = emu_env_set_locked(assignment, static_cast<size_t>(eq - assignment), value);
  emu_env_unlock();
  if (error != 0) {
    errno = error == ERROR_NOT_ENOUGH_MEMORY ? ENOMEM : EINVAL;
    return -1;
  }
  return 0;
}

extern "C" int emu_wputenv(const char16_t* assignment) {
  char* text = emu_utf16_to_utf8_dup(assignment);
  if (text == nullptr) return -1;  // errno set by the converter
  int rc = emu_putenv(text);
  // free may change errno, so the result's value is kept across it.
  int err = errno;
  free(text);
  errno = err;
  return rc;
}
