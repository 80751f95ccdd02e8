// getenv and _putenv of the "Unicode" fill.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_env.h"
#include "emu/crt/crt_errno.h"
#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_utf8_args.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The values handed out for non-ASCII variables: a null-terminated array of
// blocks "name\0value\0". An entry is replaced when its name is asked for
// again and never removed otherwise.
char** g_env_cache;
size_t g_env_count;

// The cache goes at process exit or module unload.
void free_env_cache(void) {
  for (size_t i = 0; i < g_env_count; ++i) btk_free(g_env_cache[i]);
  btk_free(g_env_cache);
  g_env_cache = nullptr;
  g_env_count = 0;
}

bool is_ascii(const char16_t* text) {
  for (; *text != 0; ++text)
    if (*text >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" char* btk_utf8_getenv(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  btk_wide_arg<256> wide_name(name);
  if (!wide_name.ok()) return nullptr;
  const char16_t* value = _wgetenv(wide_name.text());
  if (value == nullptr) return nullptr;
  if (is_ascii(value)) return crt_getenv(name);
  btk_utf8_result<256> utf8(value);
  if (!utf8.ok()) return nullptr;
  size_t name_len = strlen(name);
  size_t value_len = static_cast<size_t>(utf8.length());
  char* entry = static_cast<char*>(btk_malloc(name_len + value_len + 2));
  if (entry == nullptr) return nullptr;
  memcpy(entry, name, name_len + 1);
  memcpy(entry + name_len + 1, utf8.text(), value_len + 1);
  for (size_t i = 0; i < g_env_count; ++i) {
    if (strcmp(g_env_cache[i], name) == 0) {
      btk_free(g_env_cache[i]);
      g_env_cache[i] = entry;
      return entry + name_len + 1;
    }
  }
  char** grown = static_cast<char**>(btk_realloc(g_env_cache, (g_env_count + 2) * sizeof(char*)));
  if (grown == nullptr) {
    btk_free(entry);
    return nullptr;
  }
  if (g_env_cache == nullptr) atexit(free_env_cache);
  g_env_cache = grown;
  g_env_cache[g_env_count++] = entry;
  g_env_cache[g_env_count] = nullptr;
  return entry + name_len + 1;
}

extern "C" int32_t btk_utf8_putenv(const char* text) {
  if (text == nullptr || btk_utf8_strchr(text, '=') == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  char16_t* wide = nullptr;
  int32_t units = 0;
  int32_t status = btk_mbs_to_wcs_alloc(&wide, &units, text, -1);
  if (status != 0) {
    memmgr_free(wide);
    errno = status == BTK_CONV_NO_MEMORY ? CRT_ENOMEM : CRT_EILSEQ;
    return -1;
  }
  char16_t* copy = static_cast<char16_t*>(btk_heap_alloc((static_cast<size_t>(units) + 1) * sizeof(char16_t)));
  if (copy == nullptr) {
    memmgr_free(wide);
    errno = CRT_ENOMEM;
    return -1;
  }
  memcpy(copy, wide, (static_cast<size_t>(units) + 1) * sizeof(char16_t));
  memmgr_free(wide);
  int32_t rc = _wputenv(copy);
  // The C runtime here keeps a copy of the assignment, so the block is not
  // needed after the call, whether it set or removed the variable.
  int saved = errno;
  btk_heap_free(copy);
  errno = saved;
  return rc;
}
