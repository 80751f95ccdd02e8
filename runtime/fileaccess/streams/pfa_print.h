// Character, text and formatted output to a file handle, scanning of its
// text, whole-file re-encoding, and the standard-stream pseudo files.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Formats with the toolkit's printf engine and writes the whole text:
// 11 for a null or dead handle or a directory, 10 for a handle that is not
// open, 1 when formatting fails (a null format of pfa_fprintf), 11 for a
// null format of pfa_vfprintf, else the write's status (0, or 13 when it
// fell short), or the failed flush's status: the stream is flushed after
// the text.
int32_t pfa_fprintf(pfa* handle, const char* format, ...);
int32_t pfa_vfprintf(pfa* handle, const char* format, va_list args);

// A byte pushed back: 0, 1 when it cannot go back, 11 or 10 as below.
int32_t pfa_ungetc(int32_t c, pfa* h);
// Bytes written unconverted, straight to the location: as pfa_write_file.
int32_t pfa_write_raw(pfa* h, int32_t n, const void* data);
// The text (converted when the stream converts) or one byte: 0, 11 for a
// bad or directory handle, 10 not open, 9 for a null text, else the write's
// status.
int32_t pfa_fputs(pfa* h, const char* text);
int32_t pfa_fputc(int32_t c, pfa* h);
// The location's flush: its status, 11 or 10 as above.
int32_t pfa_flush_file(pfa* h);

// Scans one line (at most 260 bytes): 11, 10 as above; 1 when nothing was
// assigned; else the line read's status (0, or 5 at the end of the file).
int32_t pfa_fscanf(pfa* h, const char* format, ...);

// A scan buffer keeps what a scan left unread for the next one. position
// is the next unread byte (size: empty, -1: failed); held the bytes in it.
typedef struct pfa_scan_buffer {
  int32_t size;
  int32_t margin;
  int32_t position;
  int32_t held;
  int32_t end;
  char* data;
} pfa_scan_buffer;
// 0; 9 unless size > 0 and 0 < margin < size; 6 out of memory.
int32_t pfa_scan_buffer_create(pfa_scan_buffer** out, int32_t size, int32_t margin);
// The items assigned minus 1: -1 when none, or for a bad, directory or
// closed handle, a null or failed buffer.
int32_t pfa_scan_buffered(pfa* h, pfa_scan_buffer* sb, const char* format, ...);
// Frees the buffer and nulls *sb: 0, 9 for a record that is not sound.
int32_t pfa_scan_buffer_free(pfa_scan_buffer** sb);

// The location's copy up to a cookie between two handles of the same
// location type, given to it in this order (the file system reads the
// first, writes the second; p the two cookie bytes, q an int32_t flag set
// at the source's end): its status; 11 for bad handles or different types.
int32_t pfa_copy_through_cookie(pfa* source, pfa* target, void* p, void* q);

#ifdef __cplusplus
}
#endif
