/* The C runtime's stream (FILE) functions, over glibc's stdio.

   A FILE here is glibc's FILE. What the C runtime adds on top:
   - Windows mode strings: "r", "w", "a", each optionally with "+", one of
     "t" (text) or "b" (binary), and the hints "c", "n", "S", "R", "T", "D"
     (D: the file is deleted when closed). Spaces are skipped. Anything else,
     a letter group given twice, or a "ccs=" suffix gives EINVAL. Without "t"
     or "b" a stream is text.
   - Text mode: reads drop a CR that directly precedes a LF; a CR anywhere
     else is kept. Writes are not translated (files written here keep LF
     line ends). Binary mode passes bytes untouched.
   - Files are opened with _sopen (crt_io.h): Windows names (narrow ones in
     UTF-8), read-only files and directories refused with EACCES, every
     descriptor close-on-exec.
   - Wide functions of 16-bit units (never glibc's wide stdio): a binary
     stream carries UTF-16LE units, two bytes each; a text stream carries
     UTF-8, a four-byte sequence reading as a surrogate pair.
   - 32-bit offsets in fseek/ftell, 64-bit positions in fgetpos/fsetpos.
   Functions that glibc defines under the same name carry the prefix crt_
   (crt_fopen is the C runtime's fopen); streams not opened by these
   functions (glibc's stdin, stdout, stderr) read as binary.
   Failures set errno in the C runtime's numbering (crt_errno.h). */
#ifndef EMU_CRT_CRT_STDIO_H
#define EMU_CRT_CRT_STDIO_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Share flags of _fsopen/_wfsopen are those of _sopen (crt_types.h): the
   four values are accepted, and Linux has no share modes to enforce. */

/* ---- Opening and closing. Each returns the new FILE or null with errno. */
FILE* crt_fopen(const char* name, const char* mode);
FILE* _fsopen(const char* name, const char* mode, int32_t share);
FILE* _wfopen(const char16_t* name, const char16_t* mode);
FILE* _wfsopen(const char16_t* name, const char16_t* mode, int32_t share);
/* Closes the stream (a failed close is ignored) and opens the name in its
   place, as the same FILE pointer where glibc can reopen it (so freopen of
   stdout redirects stdout). Null with errno on failure; once the arguments
   are valid, the old stream is closed then too. */
FILE* crt_freopen(const char* name, const char* mode, FILE* stream);
FILE* _wfreopen(const char16_t* name, const char16_t* mode, FILE* stream);
/* A stream over an open descriptor; the mode's text/binary letter decides
   the stream's mode. */
FILE* _fdopen(int32_t fd, const char* mode);
FILE* _wfdopen(int32_t fd, const char16_t* mode);
/* Runs the command with /bin/sh and returns a stream of its standard output
   ("r") or input ("w"). Writing to a command that has ended fails with EPIPE
   and never raises SIGPIPE. */
FILE* _popen(const char* command, const char* mode);
FILE* _wpopen(const char16_t* command, const char16_t* mode);
/* Closes a stream of _popen and waits for the command: its exit code, or -1
   (errno EINVAL for a stream not from _popen, ECHILD when the command did
   not exit normally). */
int32_t _pclose(FILE* stream);
/* A new temporary file, "w+b", deleted when closed. */
FILE* crt_tmpfile(void);
/* The same into *stream (null on failure): 0, or the error number (EINVAL
   for a null stream argument). */
int32_t tmpfile_s(FILE** stream);
/* Flushes and closes any stream; a _popen stream is closed as by _pclose.
   0 or EOF. */
int32_t crt_fclose(FILE* stream);

/* ---- Locking and descriptors. */
void _lock_file(FILE* stream);
void _unlock_file(FILE* stream);
/* The descriptor under the stream (also for _popen write streams); -1 with
   EINVAL for null. */
int32_t _fileno(FILE* stream);

/* ---- Byte input and output. The _nolock forms expect the caller to hold
   the stream's lock; the others take it. */
size_t _fread_nolock(void* buffer, size_t size, size_t count, FILE* stream);
size_t _fwrite_nolock(const void* buffer, size_t size, size_t count, FILE* stream);
int32_t _getc_nolock(FILE* stream);
int32_t _putc_nolock(int32_t c, FILE* stream);
size_t crt_fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t crt_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
int32_t crt_fgetc(FILE* stream);
int32_t crt_fputc(int32_t c, FILE* stream);
int32_t crt_ungetc(int32_t c, FILE* stream);
/* Reads up to size - 1 bytes, through the first LF; null at end of input
   with nothing read, on an error, or for size < 1. */
char* crt_fgets(char* buffer, int32_t size, FILE* stream);
/* The same line read for lines that may hold zero bytes: the bytes read
   (0 at the end of the input), the buffer always terminated when size > 0;
   -1 with EINVAL for a null stream, a negative size or a null buffer. */
int32_t crt_fgets_counted(char* buffer, int32_t size, FILE* stream);
/* 0 on success, EOF on failure. */
int32_t crt_fputs(const char* text, FILE* stream);
/* A null stream flushes every stream. 0 or EOF. */
int32_t crt_fflush(FILE* stream);

/* ---- Positioning. */
int32_t crt_fseek(FILE* stream, int32_t offset, int32_t origin);
/* -1 with EINVAL when the position does not fit 32 bits. */
int32_t crt_ftell(FILE* stream);
int32_t crt_fgetpos(FILE* stream, crt_fpos_t* position);
int32_t crt_fsetpos(FILE* stream, const crt_fpos_t* position);
void crt_rewind(FILE* stream);

/* ---- 16-bit wide input and output (see the modes above). A failed
   sequence sets errno CRT_EILSEQ and gives CRT_WEOF. */
crt_wint_t crt_fgetwc(FILE* stream);
crt_wint_t crt_fputwc(char16_t unit, FILE* stream);
/* One unit of push back is guaranteed. */
crt_wint_t crt_ungetwc(crt_wint_t unit, FILE* stream);
char16_t* crt_fgetws(char16_t* buffer, int32_t size, FILE* stream);
/* 0 on success, CRT_WEOF on failure. */
int32_t crt_fputws(const char16_t* text, FILE* stream);

#ifdef __cplusplus
}
#endif

#endif
