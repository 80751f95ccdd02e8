// Formatted output to a file handle and the standard-stream pseudo files.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Formats with the toolkit's printf engine and writes the whole text:
// 11 for a null or dead handle or one without a stream, 10 for a handle
// that is not open, 1 when formatting fails, else the write's status (0, or
// 13 when it fell short). The stream is flushed after the text.
int32_t pfa_fprintf(pfa* handle, const char* format, ...);

// The open handles of "stdio://out" and "stdio://err": each made on its
// first call, opened again when it has been closed; null when it cannot be
// made. Their text goes to the console's standard output and standard
// error; closing one never closes that stream. The handles live until the
// program or the module ends.
pfa* pfa_stdout(void);
// The open handle of "stdio://in" (the process's standard input), made
// once and opened again when it has been closed; null when it cannot be.
pfa* pfa_stdin(void);
pfa* pfa_stderr(void);

#ifdef __cplusplus
}
#endif
