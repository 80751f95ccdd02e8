/* Shared between the process sources of emu/win32 only. */
#ifndef EMU_WIN32_PROCESS_INTERNAL_H
#define EMU_WIN32_PROCESS_INTERNAL_H

#include <sys/types.h>

#include "emu/win32/process/process.h"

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

/* The error of a posix_spawn that failed with err; linux_path is the
   translated program, null for a bare name looked up along the PATH.
   CreateProcess's last error, or with winexec WinExec's result (0 for a
   start that failed for want of a resource). */
DWORD emu_spawn_error(int err, const char* linux_path, BOOL winexec);

#ifdef __cplusplus
}
#endif

#endif
