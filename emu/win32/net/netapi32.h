/* Shared within the Windows stand-in: the modules built into the emulation,
   as LoadLibrary and its kin call them. */
#ifndef EMU_WIN32_NETAPI32_H
#define EMU_WIN32_NETAPI32_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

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
