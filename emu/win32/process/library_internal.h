/* Internal to emu/win32: the resource-only module hooks as LoadLibrary and
   FreeLibrary call them. */
#ifndef EMU_WIN32_LIBRARY_INTERNAL_H
#define EMU_WIN32_LIBRARY_INTERNAL_H

#include "emu/win32/process/library.h"
#include "emu/win32/net/netapi32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The open hook's handle for name, or null (no hook, or the hook said no). */
HMODULE emu_resource_module_open(const char* name);

/* Offers a handle to the close hook: 0 when no hook is set, otherwise 1
   with the hook's answer in *released. */
int emu_resource_module_close(HMODULE module, BOOL* released);

#ifdef __cplusplus
}
#endif

#endif
