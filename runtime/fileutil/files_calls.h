// The functions of runtime/fileutil/files (defined there, above the file
// access layer) that the file access layer and this folder call: declared
// here until those calls reach them through hooks set at start-up.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/drives.h"
#include "runtime/fileutil/lzw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Splits a name with the file access layer's parser into caller buffers
// (directory and extension 260 units, name 66, version text 12; any may be
// null): a name without special characters is all name, whatever its
// length. 100 when the layer cannot parse it or the base name is over 65
// units (directory and extension are then already written); else 0.
int32_t parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                              char16_t* version);
// 1 when the file exists under its name or, on a location that tells case
// apart, one of four case variants of base name and extension; the full
// name of the file into buffer. 0 otherwise.
int32_t find_file_any_case_w(const char16_t* name, char16_t* buffer);
// Temporary names. Out holds FILEUTIL_DIR_BUF bytes (units): 1 and a name
// that did not exist when it was tested, in which the last element past the
// prefix has only lower-case letters, digits, '_' and '-'; 0 for a null out
// or when 1024 candidates fail. "TMP" points at the directory during the
// call and is restored before it returns; a directory or a value of "TMP"
// that would not fit the 272-byte assignment gives 0 with nothing changed.
int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out);
// Decodes one piece into *out from its start: the bytes written, or -1
// after an error (every later call of the stream gives -1 too). The first
// piece holds the three header bytes (a largest code width outside 9-16 is
// an error); ptrs is the caller's area of 65537 pointers, *work a work area
// or null (one is taken from the free list).
int32_t uncompress_buffer(const uint8_t* in, int32_t len, uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs,
                          uint8_t** work, uncompress_size_fn size, uncompress_grow_fn grow, void* ctx, clump* owner);
// Decodes the codes still held, frees the state (*state null) and gives the
// work area back to the free list; the bytes of the last codes, or -1.
int32_t uncompress_buffer_finish(uint8_t** out, Lzw_uncompress_state** state, uint8_t*** ptrs, uint8_t** work,
                                 uncompress_size_fn size, uncompress_grow_fn grow, void* ctx);
// 0 with the record filled, 4 for a drive without a root directory. full
// asks the volume names of removable and network drives too.
int32_t get_drive_info(char letter, drive_info* info, int32_t full);

#ifdef __cplusplus
}
#endif
