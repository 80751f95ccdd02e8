// Reading and writing the open stream of a handle with conversion between
// the file's encoding (named on the handle or announced by a byte-order
// mark) and the program's narrow encoding, through a UTF-16 pivot; and file
// positions that stay exact while converted data waits in the pivot.
// pfa_read_line and pfa_write_file are declared in pfa.h.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Directions of transfer kept in pfa_stream.last_op: the method numbers
// PfaSetFilePosition (positioned), PfaReadFile and PfaWriteFile.

#ifdef __cplusplus
extern "C" {
#endif

// Up to n bytes into buf; *count (may be null) the bytes read. 0, 5 at end
// of file with nothing read, 9, 10 closed, 11 bad or directory handle.
int32_t pfa_read_file(pfa* h, int32_t n, int32_t* count, char* buf);
// The body of both reads: stop '\n' reads a line, any other byte reads bytes.
int32_t pfa_read_file_low(pfa* h, int32_t n, int32_t* count, char* buf, char stop);

// The handle's encoding before the first transfer: 0; 8 with a report on a
// decided stream (only -3, raw bytes from here on, is taken); 9 for a
// directory; 11 for a bad handle.
int32_t pfa_put_encode(pfa* h, int32_t encoding);
// The encoding id an encoding code stands for: 0 the current language's
// native encoding, -2 (and -4, reported) the program's narrow encoding, -1
// the legacy encoding of the current language; others are themselves.
int32_t pfa_normalize_encoding(int32_t encoding);

// The once-per-open transcoding decision; data holds the first 4 bytes of
// the file (reading) or receives the byte-order mark (writing); *bom (may
// be null) gets the mark's length. 0 (an encoding with no converter passes
// bytes unchanged); 16 when memory runs short (the stream stays undecided).
int32_t pfa_decide_transcoding(pfa_stream* s, int32_t encoding, int32_t reading, char* data, int32_t* bom);
// The reading decision from the first count bytes read (fewer than 4 at a
// short file), with the stream's handle encoding; *bom gets the mark length.
int32_t pfa_first_read(pfa* h, const char* bytes, int32_t count, int32_t* bom);
// Switches the stream to op (PfaSetFilePosition, PfaReadFile, PfaWriteFile):
// 0, or the failure of the held text's write or of the seek that ends the
// writing (the stream then stays in its direction).
int32_t pfa_set_direction(pfa* h, int32_t op);

// Fills buf from the pivot, refilling the pivot from the file; 20 when the
// stream turned out not to transcode (the caller reads the rest raw).
int32_t pfa_read_and_convert(pfa* h, int32_t n, int32_t* count, char* buf, char stop);
// Delivers converted text from the pivot into [*out, out_end): pending
// bytes first; with to_newline up to and including the first newline or
// NUL unit. *status becomes 68 when the output filled or a line ended.
void pfa_convert_pivot_to_output(pfa* h, int32_t to_newline, char** out, char* out_end, int32_t* status);
// Copies the pending bytes of a cut character that fit: 0 when all were
// delivered (none left pending), 68 when some remain.
int32_t pfa_deliver_pending(pfa_stream* s, char** out, char* out_end);

// File positions are byte offsets in the file. Results 0, 9, 10, 11 or
// the location's own.
int32_t pfa_get_file_position(pfa* h, int32_t* pos);
int32_t pfa_set_file_position(pfa* h, int32_t pos);
// To the start of the text (after a byte-order mark).
int32_t pfa_rewind_file(pfa* h);
// To the end of the file.
int32_t pfa_unwind_file(pfa* h);
// The location's PfaFseek with its arguments passed through.
int32_t pfa_fseek(pfa* h, void* p, int32_t a, int32_t b, int32_t c);
// Empties the pivot and resets both converters for a stream now at pos (a
// negative pos asks the location); also drops pending output bytes.
int32_t pfa_reset_transcoder(pfa* h, int32_t pos);

#ifdef __cplusplus
}
#endif
