/* Shared within the Windows stand-in: the path state and the translation of
   full Windows names to Linux paths. */
#ifndef EMU_WIN32_PATH_STATE_H
#define EMU_WIN32_PATH_STATE_H

#include "emu/win32/core/names.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Path state (drive table, network root, current directories), each result a
   malloc'd copy or null. */
char* emu_path_state_drive_dir(char letter); /* null: not mapped (or no memory) */
char* emu_path_state_netroot(void);          /* null: none (or no memory) */
/* Current directory of drive letter, or of the process when letter is 0, in
   full Windows form; *error is set when null is returned. */
char* emu_path_state_cwd(char letter, DWORD* error);
/* Makes a full Windows name (as from emu_path_full_dup) current. */
DWORD emu_path_state_set_cwd(const char* full);

/* Linux path for a name already in full Windows form (emu_path_full_dup);
   null with *error set. */
char* emu_path_linux_from_full(const char* full, DWORD* error);
/* emu_path_linux_from_full that also fills *probe (path.h), cleared
   first. */
char* emu_path_linux_from_full_probe(const char* full, DWORD* error, emu_path_probe* probe);

/* The Windows name of an absolute Linux path (malloc): the mapped drive
   whose directory is the longest leading part of the path, the rest with
   backslashes; the path itself when no drive holds it. Null when out of
   memory. */
char* emu_path_windows_from_linux(const char* linux_path);

#ifdef __cplusplus
}
#endif

#endif
