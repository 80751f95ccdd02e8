// GetUserNameA/W over the account database of the effective user id.
#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "emu/win32/security/account.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/text/name_result.h"
#include "emu/win32/core/utf.h"

namespace {

constexpr size_t kMaxRecord = 1u << 20;  // beyond this a record is not worth chasing

// The fixture's name; unset: the account's.
bool g_fixed = false;
char g_fixed_name[256];

// The account name as new UTF-16 text (malloc), or null with *error set.
char16_t* user_name_dup(DWORD* error) {
  if (g_fixed) {
    char16_t* name = g_fixed_name[0] != '\0' ? emu_utf8_to_utf16_dup(g_fixed_name) : nullptr;
    if (name == nullptr) *error = g_fixed_name[0] != '\0' ? ERROR_NOT_ENOUGH_MEMORY : ERROR_NONE_MAPPED;
    return name;
  }
  const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t capacity = hint > 0 ? static_cast<size_t>(hint) : 1024;
  for (;;) {
    char* record = static_cast<char*>(malloc(capacity));
    if (record == nullptr) {
      *error = ERROR_NOT_ENOUGH_MEMORY;
      return nullptr;
    }
    passwd entry;
    passwd* found = nullptr;
    const int rc = getpwuid_r(geteuid(), &entry, record, capacity, &found);
    if (rc == ERANGE && capacity < kMaxRecord) {
      free(record);
      capacity *= 2;
      continue;
    }
    char16_t* name = nullptr;
    if (rc != 0) {
      *error = emu_win32_error_from_errno(rc);
    } else if (found == nullptr) {
      *error = ERROR_NONE_MAPPED;
    } else if ((name = emu_utf8_to_utf16_dup(entry.pw_name)) == nullptr) {
      *error = errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_NO_UNICODE_TRANSLATION;
    }
    free(record);
    return name;
  }
}

// The user's name for a call with a size pointer; null with the last error
// set when there is none or it cannot be read.
char16_t* user_name_for(LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  char16_t* name = user_name_dup(&error);
  if (name == nullptr) SetLastError(error);
  return name;
}

}  // namespace

// The length goes back with the terminator counted.
extern "C" BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  return emu_name_result_w(user_name_for(size), buffer, size, ERROR_INSUFFICIENT_BUFFER, TRUE);
}

extern "C" BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  return emu_name_result_a(user_name_for(size), buffer, size, ERROR_INSUFFICIENT_BUFFER, TRUE);
}

extern "C" void emu_set_user_name(const char* name) {
  g_fixed = name != nullptr;
  if (name != nullptr) snprintf(g_fixed_name, sizeof g_fixed_name, "%s", name);
}
