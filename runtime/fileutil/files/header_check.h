// The check and repair of model file headers.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pfa;

// Model files end their header lines in LF; one whose "#UGC" first line
// (or failing that, whose first "#Zoz/AZADIVAD" line) ends in CR LF was
// damaged by a text-mode copy. The repair writes the next version of the
// file with every CR LF turned into LF and deletes the damaged version only
// after a complete copy. Messages go to the standard error stream.

// Bytes of a release text: four characters and the NUL.
#define HEADER_RELEASE_SIZE 5
// Bytes read per chunk of the repair copy.
#define HEADER_CHUNK_BYTES 32768

// 1 when the open stream's file needs repair, else 0; its first read's
// status into *status (may be null), its release text into release
// (HEADER_RELEASE_SIZE bytes). The stream is rewound when its first line
// was read; a rewind that fails answers 0 with its status, and no release.
int32_t header_check(struct pfa* stream, int32_t* status, char* release);
// Writes the repaired copy of source as the next version of target's name,
// through a temporary file beside it that takes that name only when
// complete: 1 when the copy ran, with *status 0 when it was complete, 1
// after a read error, or the failing write's, close's or rename's status
// (12 when the version appeared meanwhile); the temporary file is then
// removed and no new version exists. 0 when nothing was copied (*status
// the failing open's result, 7 when the folder cannot be listed, or the
// check's read status). status and release may be null.
int32_t header_convert(struct pfa* source, struct pfa* target, int32_t* status, char* release);
int32_t header_convert_names(const char* source, const char* target, int32_t* status, char* release);
// Checks (check_only non-zero) or checks and repairs a file, or every file
// of a directory (and its subdirectories with recurse non-zero).
void header_check_tree(struct pfa* h, int32_t check_only, int32_t recurse);
// 1 when the file's directory can be written and has room for the file's
// size; else 0, with *needed the size when only the room is missing.
int32_t header_has_room(struct pfa* file, uint32_t* needed);
// "n bytes", "n Kbytes", "n Mbytes" or "n Gbytes" (at most 16 bytes).
void size_text(uint32_t bytes, char* out);

// 1 when the first line (count bytes, terminated) begins with "#UGC", with
// its release text (the ninth field, at most 4 characters, else empty) in
// release; 0 with release empty otherwise.
int32_t header_first_line_release(const char* line, int32_t count, char* release);
// One chunk of the repair: every CR directly followed by LF left out, a CR
// at the chunk's end held back in *held for the next chunk (or written by
// the caller at the end of the file). out holds n + 1 bytes; the bytes
// written.
int32_t header_strip_cr_lf(const char* in, int32_t n, int32_t* held, char* out);

#ifdef __cplusplus
}
#endif
