// Opening and closing registry keys. An open key is a handle whose object
// names the key by its root and path, so a key removed from the store after
// it was opened is reported as deleted rather than read through a stale
// pointer.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/handle.h"
#include "emu/win32/registry_internal.h"
#include "emu/win32/utf.h"

namespace {

struct OpenKey {
  HKEY root;
  char* path;  // malloc'd
};

void close_key(void* object) {
  OpenKey* key = static_cast<OpenKey*>(object);
  free(key->path);
  free(key);
}

// A new open key for root\base\sub (sub may be empty).
LONG open_path(HKEY root, const char* base, const char* sub, PHKEY result) {
  const size_t nb = strlen(base), ns = strlen(sub);
  const bool joined = nb > 0 && ns > 0;
  char* path = static_cast<char*>(malloc(nb + ns + 2));
  if (path == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  memcpy(path, base, nb);
  if (joined) path[nb] = '\\';
  memcpy(path + nb + (joined ? 1 : 0), sub, ns + 1);
  if (!emu_reg_key_exists(root, path)) {
    free(path);
    return ERROR_FILE_NOT_FOUND;
  }
  OpenKey* key = static_cast<OpenKey*>(malloc(sizeof(OpenKey)));
  HANDLE h = nullptr;
  if (key != nullptr) {
    key->root = root;
    key->path = path;
    h = emu_handle_alloc(EMU_HANDLE_REGKEY, key, close_key);
  }
  if (h == nullptr) {
    free(key);
    free(path);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *result = reinterpret_cast<HKEY>(h);
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" DWORD emu_reg_resolve(HKEY key, HKEY* root, char** path) {
  const char* source = "";
  if (emu_reg_is_root(key)) {
    *root = key;
  } else {
    const OpenKey* open = static_cast<const OpenKey*>(emu_handle_object(reinterpret_cast<HANDLE>(key), EMU_HANDLE_REGKEY));
    if (open == nullptr) return ERROR_INVALID_HANDLE;
    *root = open->root;
    source = open->path;
  }
  *path = strdup(source);
  return *path != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

extern "C" LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  (void)options;
  (void)sam;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY root;
  char* base;
  DWORD error = emu_reg_resolve(key, &root, &base);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  char* sub = nullptr;
  if (sub_key != nullptr) {
    sub = emu_utf16_to_utf8_dup(sub_key);
    // No key carries a name that is not valid UTF-16.
    if (sub == nullptr) error = errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_FILE_NOT_FOUND;
  }
  LONG status = error == ERROR_SUCCESS ? open_path(root, base, sub != nullptr ? sub : "", result)
                                       : static_cast<LONG>(error);
  free(sub);
  free(base);
  return status;
}

extern "C" LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result) {
  char16_t* wide = nullptr;
  if (sub_key != nullptr) {
    wide = emu_reg_acp_to_utf16_dup(sub_key);
    if (wide == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  }
  const LONG status = RegOpenKeyExW(key, wide, options, sam, result);
  free(wide);
  return status;
}

extern "C" LONG RegCloseKey(HKEY key) {
  if (emu_reg_is_root(key)) return ERROR_SUCCESS;
  HANDLE h = reinterpret_cast<HANDLE>(key);
  if (emu_handle_object(h, EMU_HANDLE_REGKEY) == nullptr) return ERROR_INVALID_HANDLE;
  return CloseHandle(h) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
