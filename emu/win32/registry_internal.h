/* Shared between the registry sources of emu/win32 only. A key is named by
   its root and its path below the root: UTF-8 components joined by '\',
   empty for the root itself. */
#ifndef EMU_WIN32_REGISTRY_INTERNAL_H
#define EMU_WIN32_REGISTRY_INTERNAL_H

#include "emu/win32/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE for one of the predefined roots. */
BOOL emu_reg_is_root(HKEY key);

/* The root and a malloc'd copy of the path of a root or an open key:
   0, ERROR_INVALID_HANDLE or ERROR_NOT_ENOUGH_MEMORY. */
DWORD emu_reg_resolve(HKEY key, HKEY* root, char** path);

/* TRUE when the key is in the store (a root always is). */
BOOL emu_reg_key_exists(HKEY root, const char* path);

/* A copy of a value's type and bytes (*data from malloc, null for no
   bytes): 0, ERROR_KEY_DELETED when the key is gone, ERROR_FILE_NOT_FOUND
   when it has no such value, ERROR_NOT_ENOUGH_MEMORY. */
DWORD emu_reg_value_copy(HKEY root, const char* path, const char* name, DWORD* type, BYTE** data, DWORD* size);

/* A new UTF-16 copy (malloc) of narrow text in the ANSI code page; null
   for null text or when out of memory. */
char16_t* emu_reg_acp_to_utf16_dup(const char* text);

#ifdef __cplusplus
}
#endif

#endif
