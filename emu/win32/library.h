/* Loading shared libraries (dlopen/dlsym behind a registry of live modules).
   An HMODULE is a token issued by the registry, never the loader's pointer.
   Loading a library that is already loaded returns the same HMODULE and adds
   a reference; each FreeLibrary drops one, and the module is unloaded with the
   last. Handles of released modules are refused and never reach dlclose.
   All functions are thread-safe. */
#ifndef EMU_WIN32_LIBRARY_H
#define EMU_WIN32_LIBRARY_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A bare file name (no '\', '/' or drive) goes to dlopen unchanged, so the
   system search applies; any other name is translated as a Windows file name
   (see path.h). Loaded with RTLD_NOW | RTLD_LOCAL; no ".dll" is appended.
   Failures: null with ERROR_MOD_NOT_FOUND (missing, or unresolved
   dependencies), ERROR_BAD_EXE_FORMAT (file exists but is not ELF),
   ERROR_INVALID_NAME, ERROR_INVALID_PARAMETER (null or empty name),
   ERROR_NOT_ENOUGH_MEMORY. */
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);

/* Address of an exported symbol. Null with ERROR_INVALID_HANDLE for a module
   that is not loaded, ERROR_PROC_NOT_FOUND for a missing name or an ordinal
   (a "name" below 0x10000). */
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

/* Drops one reference. FALSE with ERROR_INVALID_HANDLE for unknown or
   released modules. */
BOOL FreeLibrary(HMODULE module);

#ifdef __cplusplus
}
#endif

#endif
