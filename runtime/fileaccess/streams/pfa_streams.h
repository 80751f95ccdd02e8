// Streams: reading, writing, positioning and converting the text of an open
// handle, and the transfer between streams.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads up to n - 1 bytes into buf and a NUL after them, as fgets does,
// stopping after a newline, converted from the file's encoding to the
// program's narrow encoding when they differ (pfa_transfer.h).
// *count (may be null) gets the bytes read. 0, 5 at end of file with
// nothing read, 11 for an invalid or directory handle, 10 for a closed one.
int32_t pfa_read_line(pfa* h, int32_t n, int32_t* count, char* buf);
// One byte (0-255), -1 at end of file or on error, 3 without a stream.
int32_t pfa_fgetc(pfa* h);
// Writes n bytes, converted to the file's encoding when it differs from the
// program's: 0 (also for n 0 on any live handle), 11 invalid, 10 closed, 9
// when nothing could be converted yet or some text could not be, or the
// location's result.
int32_t pfa_write_file(pfa* h, int32_t n, const void* data);
int32_t pfa_attach_stream(pfa* h, FILE* stream);
pfa* pfa_new_from_stream(FILE* stream);
int32_t pfa_discouraged_rel_from_file(pfa** h);
int32_t pfafs_setbuf(pfa* h, pfa_stream* s, void* buffer);
// The next byte (0-255) or EOF; -1 for a directory, a missing object or a
// descriptor stream.
int32_t pfafs_fgetc(pfa* h, pfa_stream* s);
int32_t pfafs_ungetc(pfa* h, pfa_stream* s, int32_t byte);
// The count is an int32_t output.
int32_t pfafs_read(pfa* h, pfa_stream* s, void* buffer, void* count, int32_t size);
int32_t pfafs_fgets(pfa* h, pfa_stream* s, void* buffer, void* count, int32_t size);
int32_t pfafs_write(pfa* h, pfa_stream* s, void* data, int32_t length, int32_t remote);
int32_t pfafs_fputs(pfa* h, pfa_stream* s, void* text);
int32_t pfafs_flush(pfa* h, pfa_stream* s);
// A handle named "dummy.tmp" open on an anonymous temporary file, or null.
pfa* pfafs_tmpfile_pfa(void);

#ifdef __cplusplus
}
#endif

// When writing ends (the stream closes, turns to reading or moves): what
// the converters still hold (an escape run never closed, a character cut at
// the end of the last write, the shift back of a stateful encoding) is
// converted as it stands and written. 0, the location's failed write, or
// PFA_E_INVALID_INPUT when some of it could not be converted.
int32_t pfa_write_held_text(pfa* h);

// Reads until n bytes came or the file ended: 0 with *count bytes (fewer
// than n only at the end); 5 at the end with nothing read; else the read's
// status, with the bytes already read in *count.
int32_t pfa_coder_read_full(pfa* h, int32_t n, int32_t* count, uint8_t* buf);
