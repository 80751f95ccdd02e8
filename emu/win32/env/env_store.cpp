// The lock and the case-free name lookup shared by the environment functions.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"

extern "C" char** environ;

namespace {

pthread_mutex_t g_env_lock = PTHREAD_MUTEX_INITIALIZER;

// ASCII case-free comparison of a name with the name of an environ entry.
bool name_matches(const char* entry, const char* name, size_t namelen, bool exact) {
  for (size_t i = 0; i < namelen; ++i) {
    char a = entry[i], b = name[i];
    if (a == '\0' || a == '=') return false;
    if (a == b) continue;
    if (exact) return false;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return entry[namelen] == '=';
}

}  // namespace

extern "C" void emu_env_lock(void) { pthread_mutex_lock(&g_env_lock); }

extern "C" void emu_env_unlock(void) { pthread_mutex_unlock(&g_env_lock); }

extern "C" const char* emu_env_find_locked(const char* name, size_t namelen) {
  if (environ == nullptr) return nullptr;
  for (char** e = environ; *e != nullptr; ++e)
    if (name_matches(*e, name, namelen, true)) return *e;
  for (char** e = environ; *e != nullptr; ++e)
    if (name_matches(*e, name, namelen, false)) return *e;
  return nullptr;
}

extern "C" DWORD emu_env_set_locked(const char* name, size_t namelen, const char* value) {
  if (value == nullptr) {
    // Remove every spelling, so no case variant shows through afterwards.
    for (;;) {
      const char* entry = emu_env_find_locked(name, namelen);
      if (entry == nullptr) return ERROR_SUCCESS;
      char* stored = strndup(entry, namelen);
      if (stored == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
      int rc = unsetenv(stored);
      free(stored);
      if (rc != 0) return emu_win32_error_from_errno(errno);
    }
  }
  // Keep the spelling of an existing variable, as Windows does.
  const char* entry = emu_env_find_locked(name, namelen);
  char* stored = strndup(entry != nullptr ? entry : name, namelen);
  if (stored == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  int rc = setenv(stored, value, 1);
  int err = errno;
  free(stored);
  return rc == 0 ? ERROR_SUCCESS : emu_win32_error_from_errno(err);
}

std::string emu_env_copy(const char* name) {
  emu_env_lock();
  const char* value = getenv(name);
  std::string copy = value != nullptr ? value : "";
  emu_env_unlock();
  return copy;
}
