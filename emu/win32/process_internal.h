/* Shared between the process sources of emu/win32 only. */
#ifndef EMU_WIN32_PROCESS_INTERNAL_H
#define EMU_WIN32_PROCESS_INTERNAL_H

#include <spawn.h>
#include <sys/types.h>

#include "emu/win32/process.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Takes over a child just started: fills the record with a process and a
   thread handle for it. FALSE with the error when the handles cannot be
   made; the child is then killed and reaped. */
BOOL emu_process_adopt(pid_t pid, LPPROCESS_INFORMATION information);

/* What WinExec and CreateProcess share. */

/* TRUE for a program name with a separator or a drive, which is a Windows
   file name to translate; a bare name is looked up along the PATH. */
BOOL emu_spawn_names_file(const char* program);

/* The Linux directory of the emulated current directory when it exists,
   from malloc; else null (a missing one would fail the start as if the
   program were missing). */
char* emu_spawn_start_directory(void);

/* Adds to the caller's file actions (after its own) the change to dir
   (null: none) and the closing of every descriptor from 3 on, and sets
   the attributes: default action for every signal, none blocked, and the
   extra spawn flags (POSIX_SPAWN_SETSID, POSIX_SPAWN_SETPGROUP). 0 or a
   posix_spawn error. */
int emu_spawn_prepare(posix_spawn_file_actions_t* actions, posix_spawnattr_t* attr, const char* dir, short extra_flags);

#ifdef __cplusplus
}
#endif

#endif
