/* Loading shared libraries (dlopen/dlsym behind a registry of live modules).
   An HMODULE is a token issued by the registry, never the loader's pointer.
   Loading a library that is already loaded returns the same HMODULE and adds
   a reference; each FreeLibrary drops one, and the module is unloaded with the
   last. Handles of released modules are refused and never reach dlclose.
   All functions are thread-safe. */
#ifndef EMU_WIN32_LIBRARY_H
#define EMU_WIN32_LIBRARY_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The A form takes the name in the ANSI code page, the W form in UTF-16.
   A bare file name (no '\', '/' or drive) goes to dlopen unchanged, so the
   system search applies; any other name is translated as a Windows file name
   (see path.h). Loaded with RTLD_NOW | RTLD_LOCAL; no ".dll" is appended.
   Failures: null with ERROR_MOD_NOT_FOUND (missing, or unresolved
   dependencies), ERROR_BAD_EXE_FORMAT (file exists but is not ELF; either
   may be served as a resource-only module, see below),
   ERROR_INVALID_NAME, ERROR_INVALID_PARAMETER (null or empty name),
   ERROR_NOT_ENOUGH_MEMORY. */
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);

/* The handle of a module that is loaded already, without a reference
   being added (FreeLibrary of a handle that LoadLibrary did not give drops
   nothing). A null name gives the program itself. A name is found as
   LoadLibraryA would load it (a bare name among the loaded modules by the
   system's rules, any other name as a Windows file name). A module that
   was not loaded through LoadLibrary stays loaded from then on, so that
   its handle stays good. Null with ERROR_MOD_NOT_FOUND when it is not
   loaded, ERROR_NOT_ENOUGH_MEMORY. The narrow form takes the name in the
   ANSI code page. */
HMODULE GetModuleHandleA(LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);

/* Address of an exported symbol. Null with ERROR_INVALID_HANDLE for a module
   that is not loaded, ERROR_PROC_NOT_FOUND for a missing name or an ordinal
   (a "name" below 0x10000). */
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

/* Drops one reference. FALSE with ERROR_INVALID_HANDLE for unknown or
   released modules. */
BOOL FreeLibrary(HMODULE module);

/* Resource-only modules: a higher layer (the application framework) can
   serve files that are no loadable module, such as resource files, through
   a pair of hooks.
   - open: LoadLibraryA/W call it, with the name as the caller gave it, in
     UTF-8, when loading failed because the file is missing
     or is not ELF (not for an ELF file that failed to load, nor for an
     invalid or null name). A non-null result is returned by LoadLibrary
     with ERROR_SUCCESS; null lets LoadLibrary fail with its own error
     (ERROR_MOD_NOT_FOUND, ERROR_BAD_EXE_FORMAT).
   - close: FreeLibrary calls it with a non-null handle that the registry
     has never issued; TRUE when the hook released one of its own handles,
     FALSE when the handle is not its own (FreeLibrary then fails with
     ERROR_INVALID_HANDLE).
   The hooks own their handles and any counting of them; the handles must
   be distinct from the registry's (the address of an object of the hook
   layer is). GetProcAddress refuses them with ERROR_INVALID_HANDLE.
   Hooks run with no lock of this layer held and may call the library
   functions themselves.
   Setting (null, null) removes the hooks: loading is then exactly as
   without them. Setting replaces both at once and returns only after every
   hook call in progress on another thread has returned, so a layer may
   remove its hooks and then be unloaded; it must not be called from inside
   a hook. */
typedef HMODULE (*emu_resource_module_open_fn)(const char* windows_name_utf8);
typedef BOOL (*emu_resource_module_close_fn)(HMODULE module);
void emu_set_resource_module_hooks(emu_resource_module_open_fn open, emu_resource_module_close_fn close);

#ifdef __cplusplus
}
#endif

#endif
