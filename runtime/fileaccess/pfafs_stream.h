// The byte streams of the Windows file-system location (types 1 and 4) and
// of the pseudo files "stdio://in", "stdio://out" and "stdio://err" (type
// 8): the stream object, the location's stream methods, the temporary
// stream handle, the attachment of an open C stream, and the opens that
// drop a directory from the directory-listing cache when they change it.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileaccess/pfa.h"

// The location's stream object, held in `handle` of the pfa_stream: a
// descriptor (file null) or a C stream (descriptor -1), never both.
typedef struct pfafs_stream {
  int32_t descriptor;
  FILE* file;
} pfafs_stream;

#ifdef __cplusplus
extern "C" {
#endif

// A zero-filled object with the descriptor -1; null when out of memory.
pfafs_stream* pfafs_new_stream(void);

// Opening. Names are narrow Windows names. Results are status codes: 18
// when the process has no descriptor left (reported), 1 for another
// failure, 4 when the name cannot be built. The methods keep the exact
// prototypes of their calling sequences, since the registry calls them
// through those: texts, buffers and outputs come as void*. The name
// buffer takes 260 bytes; mode is text.
int32_t pfafs_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfafs_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                    int32_t dependency, int32_t hint_flags);
int32_t pfafs_unc_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfafs_unc_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                        int32_t dependency, int32_t hint_flags);
int32_t pfafs_open_low(pfa* h, pfa_stream* s, const char* name, int32_t flags, int32_t permission);
int32_t pfafs_os_open(const char* name, int32_t flags, int32_t permission);
// name_form 1: the OS name, 0: the full name.
int32_t pfafs_fopen_low(pfa* h, pfa_stream* s, char* name_out, const char* mode, int32_t ignored, int32_t name_form);
FILE* pfalangwrap_fopen(const char* name, const char* mode);
// fopen through the port table; a mode that does not begin with 'r' or
// 'R' drops the name's directory from the directory cache, except inside a
// nested call for "std.out". The stream, or null.
FILE* pfafs_fopen_and_invalidate(const char* name, const char* mode);

// Stream methods (L is the handle's pfa_stream). 9 when the stream or its
// object is missing unless said otherwise.
int32_t pfafs_close(pfa* h, pfa_stream* s);
int32_t pfafs_show_stream(pfa* h, pfa_stream* s);
int32_t pfafs_setbuf(pfa* h, pfa_stream* s, void* buffer);
// The position (an int32_t) goes by address both ways.
int32_t pfafs_get_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_set_position(pfa* h, pfa_stream* s, void* position);
int32_t pfafs_rewind(pfa* h, pfa_stream* s);
int32_t pfafs_unwind(pfa* h, pfa_stream* s);
int32_t pfafs_fseek(pfa* h, pfa_stream* s, void* buffer, int32_t ignored, int32_t offset, int32_t size);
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
// Copies bytes up to a two-byte cookie: 0 on the cookie (or a zero byte),
// 2 with the int32_t *no_cookie 1 at the end of the source, 1 on a write
// error.
int32_t pfafs_copy_thru_cookie(pfa* h, pfa_stream* s, pfa* target, pfa_stream* t, void* cookie, void* no_cookie);
// The length (an int32_t) is passed by address.
int32_t pfafs_truncate(pfa* h, pfa_stream* s, void* length);
int32_t pfafs_unc_truncate(pfa* h, pfa_stream* s, void* length);

// A handle named "dummy.tmp" open on an anonymous temporary file, or null.
pfa* pfafs_tmpfile_pfa(void);
// Gives the stream an open C stream: 9 without a stream, else 0.
int32_t pfafs_attach_file(pfa* h, FILE* file, pfa_stream* s);

// The pseudo files (type 8).
FILE* pfastdio_get_file(const pfa* h);
int32_t pfastdio_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* model_name,
                       int32_t dependency, int32_t hint_flags);
int32_t pfastdio_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission, int32_t version);
int32_t pfastdio_close(pfa* h, pfa_stream* s);
int32_t pfastdio_access(pfa* h, int32_t mode, int32_t ignored);
int32_t pfastdio_dir_open(pfa* h, pfa_stream* s, void* dir_name, void* pattern, void* arg, int32_t flags);
// The filter is called with the name, 0 (not a directory) and its argument;
// a non-zero answer rejects the entry.
int32_t pfastdio_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg, int32_t flags);
int32_t pfastdio_dir_close(pfa* h, pfa_stream* s);

// Directory listings of types 1 and 4: open answers 19 (usable, not to be
// cached); read_next gives 5 at the end; close frees the listing.
int32_t pfafs_dir_open(pfa* h, pfa_stream* s, void* location, void* pattern, void* times, int32_t flags);
int32_t pfafs_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg, int32_t flags);
int32_t pfafs_dir_close(pfa* h, pfa_stream* s);

// Registers the stream methods of types 1, 4 and 8 into the open types
// (called by the built-in registration).
void pfafs_register_stream_methods(int32_t type);

#ifdef __cplusplus
}
#endif
