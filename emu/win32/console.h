/* Console output of the runtime goes through one replaceable sink, so tests
   can capture it. */
#ifndef EMU_WIN32_CONSOLE_H
#define EMU_WIN32_CONSOLE_H

#include "emu/win32/types.h"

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

#ifdef __cplusplus
}
#endif

#endif
