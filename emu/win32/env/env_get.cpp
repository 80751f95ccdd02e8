// GetEnvironmentVariableA/W.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

namespace {

// Copy of the value of name (UTF-8), or null with *error set.
char* lookup(const char* name, DWORD* error) {
  size_t namelen = strlen(name);
  if (namelen == 0 || strchr(name, '=') != nullptr) {
    *error = ERROR_ENVVAR_NOT_FOUND;
    return nullptr;
  }
  emu_env_lock();
  const char* entry = emu_env_find_locked(name, namelen);
  char* value = entry != nullptr ? strdup(entry + namelen + 1) : nullptr;
  emu_env_unlock();
  if (entry == nullptr)
    *error = ERROR_ENVVAR_NOT_FOUND;
  else if (value == nullptr)
    *error = ERROR_NOT_ENOUGH_MEMORY;
  return value;
}

// The value of len units given back: copied with its end when it fits in
// size units (its length returned), else the size it needs.
template <typename Copy>
DWORD give_value(size_t len, DWORD size, const Copy& copy) {
  if (len >= UINT32_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (len >= size) return static_cast<DWORD>(len + 1);
  copy();
  if (len == 0) SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(len);
}

}  // namespace

extern "C" DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (name == nullptr || (buffer == nullptr && size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error;
  char* value = lookup(name, &error);
  if (value == nullptr) {
    SetLastError(error);
    return 0;
  }
  const size_t len = strlen(value);
  const DWORD result = give_value(len, size, [&] { memcpy(buffer, value, len + 1); });
  free(value);
  return result;
}

extern "C" DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr || (buffer == nullptr && size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char* name8 = emu_utf16_to_utf8_dup(name);
  if (name8 == nullptr) {
    // A name that is not valid UTF-16 cannot be set either.
    SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  DWORD error;
  char* value = lookup(name8, &error);
  free(name8);
  if (value == nullptr) {
    SetLastError(error);
    return 0;
  }
  size_t vlen = strlen(value);
  size_t len = emu_utf8_to_utf16(value, vlen, nullptr, 0);
  DWORD result = 0;
  if (len == EMU_UTF_INVALID) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    result = give_value(len, size, [&] {
      emu_utf8_to_utf16(value, vlen, buffer, len);
      buffer[len] = 0;
    });
  }
  free(value);
  return result;
}
