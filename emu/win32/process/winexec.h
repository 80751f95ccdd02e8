/* WinExec: starts a program from a Windows command line and returns at
   once, without waiting for it. */
#ifndef EMU_WIN32_WINEXEC_H
#define EMU_WIN32_WINEXEC_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Show commands; the emulation has no windows and ignores them. */
#define SW_HIDE 0u
#define SW_SHOWNORMAL 1u
#define SW_SHOW 5u

/* The line is split by the Windows rules (command_line.h) after its leading
   white space; its bytes are passed on as they are (UTF-8, like every file
   name of this layer). The program name is a Windows file name: with a
   separator or a drive it is translated (path.h), a bare name is looked up
   along the PATH; no extension is added. The program gets the split
   arguments (argv[0] as written), the environment of this process, the
   Linux directory of the emulated current directory when that exists, and
   default signal handling; no descriptor beyond 0-2 is inherited.

   The program is started by a short-lived intermediate child that the
   caller reaps by its pid, so the program is adopted by init (or the
   nearest subreaper): it never becomes a zombie of this process, and
   SIGCHLD handling and waits for other children are left alone.

   Results: 33 (above 31) when the program started; 0 out of memory or
   resources; ERROR_FILE_NOT_FOUND no such program (also an empty line);
   ERROR_PATH_NOT_FOUND its directory or drive does not exist;
   ERROR_BAD_FORMAT not executable (no execute permission, a directory, or
   neither a binary nor a "#!" script). A failure also sets the last error
   (ERROR_NOT_ENOUGH_MEMORY for 0). */
UINT WinExec(LPCSTR cmdline, UINT show);

#ifdef __cplusplus
}
#endif

#endif
