/* Console output of the runtime goes through one replaceable sink, so tests
   can capture it. The standard handles and the console modes stand on the
   process's descriptors 0-2 and the terminal settings (termios). */
#ifndef EMU_WIN32_CONSOLE_H
#define EMU_WIN32_CONSOLE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { EMU_CONSOLE_STDOUT = 1, EMU_CONSOLE_STDERR = 2 };

/* Receives n bytes for stream 1 (stdout) or 2 (stderr); returns the number
   of bytes taken or -1. */
typedef int (*emu_console_sink)(void* ctx, int stream, const char* bytes, size_t n);

/* Hands the bytes to the current sink. -1 for a stream other than 1 or 2, a
   null buffer with n > 0, or n above INT32_MAX; 0 for n == 0 without calling
   the sink. The default sink writes every byte to file descriptor 1 or 2
   (flushing stdout's stdio buffer first, retrying after EINTR and short
   writes) and returns n or -1. */
int emu_console_write(int stream, const char* bytes, size_t n);

/* Installs fn with its context and returns the previous sink (null restores
   the default sink; the default is reported as null). */
emu_console_sink emu_console_set_sink(emu_console_sink fn, void* ctx);

/* Current sink (null for the default) and, if ctx is not null, its context;
   lets a layer put back exactly what it replaced. */
emu_console_sink emu_console_get_sink(void** ctx);

/* The standard handles. */
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

/* Console modes of an input handle, from the terminal's ISIG, ICANON and
   ECHO flags, and of an output handle (OPOST; lines always wrap). */
#define ENABLE_PROCESSED_INPUT 0x0001u
#define ENABLE_LINE_INPUT 0x0002u
#define ENABLE_ECHO_INPUT 0x0004u
#define ENABLE_PROCESSED_OUTPUT 0x0001u
#define ENABLE_WRAP_AT_EOL_OUTPUT 0x0002u

/* A file handle for descriptor 0, 1 or 2: the same handle at every call
   while it is open (one closed is made anew). The handle holds a copy of
   the descriptor, so closing it leaves the descriptor to the rest of the
   process and to its children. Null when the descriptor is not open;
   INVALID_HANDLE_VALUE with ERROR_INVALID_HANDLE for another number. */
HANDLE GetStdHandle(DWORD which);

/* The mode of a handle on a terminal: an output handle when it is the
   standard output or error handle or was opened for writing only, else an
   input handle. FALSE with ERROR_INVALID_HANDLE for a handle that is not
   on a terminal (a file, a pipe) or no file handle, ERROR_INVALID_PARAMETER
   for a null mode pointer. */
BOOL GetConsoleMode(HANDLE console, LPDWORD mode);

/* Sets those terminal flags at once; other mode bits are ignored. Echo
   needs line input (ERROR_INVALID_PARAMETER otherwise), as on Windows. */
BOOL SetConsoleMode(HANDLE console, DWORD mode);

/* The process's console: present at start (the descriptors 0-2 stand for
   it). AllocConsole makes one when none is present (TRUE) and drops the
   handles that SetStdHandle set, else FALSE with ERROR_ACCESS_DENIED;
   FreeConsole removes it (FALSE with ERROR_INVALID_PARAMETER when none is
   present). */
BOOL AllocConsole(void);
BOOL FreeConsole(void);
/* Test fixture: whether a console is present, and setting it. */
BOOL emu_console_present(void);
void emu_console_set_present(BOOL present);

/* Replaces what GetStdHandle answers for the stream (null allowed) until
   the next AllocConsole. FALSE with ERROR_INVALID_HANDLE for another
   number. The handle is not closed or owned. */
BOOL SetStdHandle(DWORD which, HANDLE handle);

#ifdef __cplusplus
}
#endif

#endif
