// Console output of the runtime and its redirection to files.
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Console output. With redirection on, nt_printf writes to the standard
// output file ("std.out" unless renamed), opened ("w") by the first line;
// else, with a debugger attached, the line (cut to 4095 bytes) goes to the
// debugger and the result is 0; else it goes to the console. The count
// written, or -1 when the redirect file cannot be opened (the next call
// tries again).
int32_t nt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t nt_vprintf(const char* format, va_list va);
// As nt_printf for a stream: only the standard-error stream is redirected
// (to "std.err") or sent to the debugger; every other stream, standard
// output included, gets the line itself.
int32_t nt_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The redirection flag (any non-zero value is on).
void nt_set_redirect(int32_t value);
// Switch redirection on; a non-null name (cut to 259 characters) renames
// the file. A file already open stays the one written.
void nt_redirect_stdout(const char* name);
void nt_redirect_stderr(const char* name);

#ifdef __cplusplus
}
#endif
