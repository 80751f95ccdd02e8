/* Internal to emu/win32: the resource-only module hooks as LoadLibrary and
   FreeLibrary call them. */
#ifndef EMU_WIN32_LIBRARY_INTERNAL_H
#define EMU_WIN32_LIBRARY_INTERNAL_H

#include "emu/win32/library.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The open hook's handle for name, or null (no hook, or the hook said no). */
HMODULE emu_resource_module_open(const char* name);

/* Offers a handle to the close hook: 0 when no hook is set, otherwise 1
   with the hook's answer in *released. */
int emu_resource_module_close(HMODULE module, BOOL* released);

/* Modules built into the emulation (NETAPI32), which LoadLibrary resolves
   without the loader. load: the module's handle with a reference added,
   or null when name is no built-in one. handle: its handle while loaded;
   *known is set when the name is a built-in one. owns: whether h is a
   built-in module's handle (loaded or not); proc and free then answer for
   it as GetProcAddress and FreeLibrary do. */
HMODULE emu_builtin_load(const char* name);
HMODULE emu_builtin_handle(const char* name, BOOL* known);
BOOL emu_builtin_owns(HMODULE h);
FARPROC emu_builtin_proc(HMODULE h, const char* name);
BOOL emu_builtin_free(HMODULE h);

#ifdef __cplusplus
}
#endif

#endif
