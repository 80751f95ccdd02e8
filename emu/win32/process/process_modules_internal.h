/* Internal to emu/win32: the loader's list of mapped objects as the module
   functions of process_modules.h read it. */
#ifndef EMU_WIN32_PROCESS_MODULES_INTERNAL_H
#define EMU_WIN32_PROCESS_MODULES_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "emu/win32/files/path_state.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_module_entry {
  uintptr_t base;    /* lowest address of the loaded segments */
  uintptr_t end;     /* just past the highest one */
  uintptr_t entry;   /* ELF entry point, 0 when none */
  uintptr_t dynamic; /* address of the dynamic section, 0 when none */
  char* name;        /* Linux file name (malloc), "" when the loader has none */
} emu_module_entry;

/* Every mapped object with loaded segments, the program first (its name
   read from /proc/self/exe). 0, or ERROR_NOT_ENOUGH_MEMORY with nothing
   kept. */
DWORD emu_module_list(emu_module_entry** entries, size_t* count);
void emu_module_list_free(emu_module_entry* entries, size_t count);

/* The address of the dynamic section of the object behind a live handle
   of LoadLibrary or GetModuleHandle: 1 with *dynamic set, 0 for any other
   handle. */
int emu_library_dynamic(HMODULE module, uintptr_t* dynamic);

#ifdef __cplusplus
}
#endif

#endif
