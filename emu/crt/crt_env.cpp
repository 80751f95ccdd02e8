// getenv, _wgetenv, _putenv and _wputenv.
#include "emu/crt/crt_env.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/win32/env/env.h"
#include "emu/win32/core/utf.h"

// Reads and sets environment variables in narrow and wide form. A narrow lookup returns a pointer
// straight into the environment, while a wide one goes through the narrow lookup, converts the
// result and keeps it in a table guarded by one lock. Both setters hand over to emu/win32 and
// share one translation of errno.
extern char** environ;

namespace {

// Wide values handed out by _wgetenv, one per name (UTF-8 name, UTF-16
// value), so a pointer stays valid while the variable does not change.
struct WideValue {
  char* name;
  char16_t* value;
};
WideValue* g_wide;
size_t g_wide_count;
pthread_mutex_t g_wide_lock = PTHREAD_MUTEX_INITIALIZER;

// The values go at process exit or module unload.
void free_wide_values(void) {
  for (size_t i = 0; i < g_wide_count; ++i) {
    free(g_wide[i].name);
    free(g_wide[i].value);
  }
  free(g_wide);
  g_wide = nullptr;
  g_wide_count = 0;
}

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// when both strings ended together.
bool same_units(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

int map_env_errno(int rc) {
  if (rc != 0) errno = errno == ENOMEM ? CRT_ENOMEM : errno == EILSEQ ? CRT_EILSEQ : CRT_EINVAL;
  return rc;
}

}  // namespace

// An exact match wins; otherwise the first entry equal but for case does. For "path" and the entry
// "PATH=/bin", n is 4, entry[4] is '=' and the result points at "/bin".
extern "C" char* crt_getenv(const char* name) {
  if (name == nullptr || *name == '\0' || strchr(name, '=') != nullptr) return nullptr;
  char* exact = getenv(name);
  if (exact != nullptr) return exact;
  size_t n = strlen(name);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (strncasecmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
  return nullptr;
}

extern "C" char16_t* _wgetenv(const char16_t* name) {
  char* name8 = emu_utf16_to_utf8_dup(name);
  if (name8 == nullptr) return nullptr;
  const char* value8 = crt_getenv(name8);
  char16_t* value = value8 != nullptr ? emu_utf8_to_utf16_dup(value8) : nullptr;
  if (value == nullptr) {
    free(name8);
    return nullptr;
  }
  pthread_mutex_lock(&g_wide_lock);
  char16_t* result = nullptr;
  for (size_t i = 0; i < g_wide_count; ++i) {
    if (strcasecmp(g_wide[i].name, name8) != 0) continue;
    // An unchanged value keeps the old block, so pointers handed out earlier stay good; a changed
    // one frees it.
    if (same_units(g_wide[i].value, value)) {
      free(value);
    } else {
      free(g_wide[i].value);
      g_wide[i].value = value;
    }
    result = g_wide[i].value;
    free(name8);
    break;
  }
  if (result == nullptr) {
    WideValue* grown = static_cast<WideValue*>(realloc(g_wide, (g_wide_count + 1) * sizeof(WideValue)));
    if (grown == nullptr) {
      free(name8);
      free(value);
    } else {
      // g_wide is null only before the first entry, so the cleanup is registered once.
      if (g_wide == nullptr) atexit(free_wide_values);
      g_wide = grown;
      g_wide[g_wide_count++] = WideValue{name8, value};
      result = value;
    }
  }
  pthread_mutex_unlock(&g_wide_lock);
  return result;
}

extern "C" int _putenv(const char* assignment) { return map_env_errno(emu_putenv(assignment)); }

extern "C" int _wputenv(const char16_t* assignment) { return map_env_errno(emu_wputenv(assignment)); }
