/* The modules of the calling process: the main program and every shared
   object the loader has mapped, as the loader lists them (the program
   first). A module handle of this listing is the lowest address of the
   module's image, as a Windows module handle is; the functions below also
   take the handles of LoadLibrary and GetModuleHandle, and null for the
   program. Only the calling process is known: any process handle other
   than GetCurrentProcess() gives FALSE (0) with ERROR_INVALID_HANDLE. */
#ifndef EMU_WIN32_PROCESS_MODULES_H
#define EMU_WIN32_PROCESS_MODULES_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where a module's image lies: from the base, SizeOfImage bytes (the span
   of its loaded segments); EntryPoint is the ELF entry, null when the
   object has none. */
typedef struct _MODULEINFO {
  LPVOID lpBaseOfDll;
  DWORD SizeOfImage;
  LPVOID EntryPoint;
} MODULEINFO, *LPMODULEINFO;

/* Stores the handles that fit in size bytes and sets *needed to the bytes
   that all of them take. ERROR_INVALID_PARAMETER for a null needed, or a
   null array of non-zero size; ERROR_NOT_ENOUGH_MEMORY. */
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD size, LPDWORD needed);

/* ERROR_INVALID_HANDLE for a module that is not loaded,
   ERROR_INSUFFICIENT_BUFFER when size is below sizeof(MODULEINFO),
   ERROR_INVALID_PARAMETER for a null info. */
BOOL GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD size);

/* The module's full file name as a Windows name (the drive whose directory
   holds the file; a name that no drive holds stays as the loader has it).
   At most size - 1 units and a terminator are written, cut before an
   unpaired high surrogate; the result is the units written before the
   terminator. 0 with ERROR_INSUFFICIENT_BUFFER for size 0, with
   ERROR_INVALID_HANDLE for a module that is not loaded. */
DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR name, DWORD size);

#ifdef __cplusplus
}
static_assert(sizeof(MODULEINFO) == 24, "MODULEINFO");
#endif

#endif
