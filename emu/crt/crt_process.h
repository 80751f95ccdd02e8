/* The C runtime's process functions: exec, spawn and system.

   Program names are Windows names (translated by emu/win32); a bare name is
   looked up in the current directory, and by the "p" forms then along the
   PATH. As in the C runtime, the arguments are joined with single spaces
   into one command line, which the new program splits by the Windows rules
   (white space separates; double quotes group; 2n backslashes before a quote
   give n and the quote counts, 2n+1 give n and a literal quote; "" inside
   quotes is a literal quote), so an argument with spaces must carry its own
   quotes. The new program starts in the emulated current directory; no
   descriptor of this process except 0-2 is inherited (all others are
   close-on-exec).

   Results: the exec forms return only on failure (-1); spawn with _P_WAIT
   returns the program's exit code (128 + the signal number when a signal
   ended it), _P_NOWAIT and _P_NOWAITO a process handle for _cwait,
   _P_DETACH 0, _P_OVERLAY as exec. Failures give -1 with errno ENOENT (no
   such program), ENOEXEC, E2BIG (a command line of more than 32767
   characters), EINVAL (bad mode, null arguments) or ENOMEM. */
#ifndef EMU_CRT_CRT_PROCESS_H
#define EMU_CRT_CRT_PROCESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

intptr_t _execv(const char* program, const char* const* argv);
intptr_t _execve(const char* program, const char* const* argv, const char* const* envp);
intptr_t _execvp(const char* program, const char* const* argv);
intptr_t _execvpe(const char* program, const char* const* argv, const char* const* envp);
intptr_t _wexecv(const char16_t* program, const char16_t* const* argv);
intptr_t _wexecvp(const char16_t* program, const char16_t* const* argv);

intptr_t _spawnv(int mode, const char* program, const char* const* argv);
intptr_t _spawnve(int mode, const char* program, const char* const* argv, const char* const* envp);
intptr_t _spawnvp(int mode, const char* program, const char* const* argv);
intptr_t _spawnvpe(int mode, const char* program, const char* const* argv, const char* const* envp);
intptr_t _wspawnv(int mode, const char16_t* program, const char16_t* const* argv);
intptr_t _wspawnvp(int mode, const char16_t* program, const char16_t* const* argv);

/* Waits for a process handle of _P_NOWAIT; stores its exit code and returns
   the handle, or -1 with ECHILD. */
intptr_t _cwait(int* status, intptr_t process, int action);

/* The C runtime's system: runs the command through the command interpreter
   (/bin/sh -c) and returns its exit code; a null command asks whether the
   interpreter exists (non-zero) . -1 with errno when it cannot be started. */
int crt_system(const char* command);
int _wsystem(const char16_t* command);

/* Splits a command line by the rules above into a malloc'd, null-terminated
   vector whose strings live in the same block; null when out of memory. */
char** crt_split_command_line(const char* line);

#ifdef __cplusplus
}
#endif

#endif
