/* RaiseException and the one replaceable way the process stops. */
#ifndef EMU_WIN32_EXCEPTION_H
#define EMU_WIN32_EXCEPTION_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
#define EMU_NORETURN [[noreturn]]
extern "C" {
#else
#define EMU_NORETURN _Noreturn
#endif

/* Returns non-zero for "handled, continue execution", 0 to decline. */
typedef int (*emu_exception_hook)(DWORD code, DWORD flags, DWORD nargs, const ULONG_PTR* args);

/* Ends the process with status; must not return (exit, _exit, longjmp or a
   C++ throw). If it does return, the default runs. */
typedef void (*emu_process_exit_hook)(int status);

/* Offers the exception to the installed hook (at most
   EXCEPTION_MAXIMUM_PARAMETERS arguments are passed; null args means none).
   If the hook handles it, RaiseException returns - also for an exception
   flagged EXCEPTION_NONCONTINUABLE, so the caller's "if that returns" path
   runs. With no hook, or when the hook declines, it writes
   "Unhandled exception 0x%08X\n" to the console's stderr and calls
   emu_process_exit(code) (the exit status is the low 8 bits of code). */
void RaiseException(DWORD code, DWORD flags, DWORD nargs, const ULONG_PTR* args);

/* Installs the hook (null: none) and returns the previous one. */
emu_exception_hook emu_set_exception_hook(emu_exception_hook hook);

/* Ends the process through the process-exit hook. The default flushes stdio
   and calls exit(status). */
EMU_NORETURN void emu_process_exit(int status);

/* Installs the hook (null: the default) and returns the previous one (null
   when the default was in force). */
emu_process_exit_hook emu_set_process_exit_hook(emu_process_exit_hook hook);

#ifdef __cplusplus
}
#endif

#endif
