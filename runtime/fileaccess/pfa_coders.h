// Copies between two open handles through a coder: into the compress
// format, out of it (also after a plain text header), and through the
// Twofish block cipher.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

// The status of a handle without a stream, or whose stream is not binary.
#define PFA_E_NOT_BINARY 21

#ifdef __cplusplus
extern "C" {
#endif

// Compresses the rest of the source into the target: 0; 11 bad handles or
// a directory source; 2 missing source; 7 source not readable or target
// not writable; 1 when the compressor fails; else a failed read's or
// write's status.
int32_t pfa_compress_file(pfa* source, pfa* target);
// Expands length bytes of the source (-1: the rest, after copying any
// plain text in front of the compressed data) into the target: 0; 11, 2, 7
// as above; 1 when the data does not expand or the header copy fails; else
// a failed read's or write's status. A source without compressed data is
// copied whole with 0.
int32_t pfa_uncompress_file(pfa* source, pfa* target, int32_t length);
// Copies the source into the target up to the compress format's magic
// bytes through the location's cookie copy: 0 at the marker; 2 with
// *at_end 1 at the end of the file; 0 after a report for handles of two
// location types.
int32_t uncompress_thru_cookie(pfa* source, pfa* target, int32_t* at_end);
// Enciphers (direction 0) or deciphers (1) the rest of the source into the
// target with Twofish in electronic code book mode, key zero-padded to 32
// bytes: whole 16-byte blocks are ciphered, a tail at the end of the file
// is copied as it is. 0; 11 a handle not open; 21 a stream not binary; 9 a
// null key or a length outside 1 to 32; 1 when the key cannot be made or
// a read or write fails.
int32_t pfa_and_copy(pfa* source, pfa* target, const char* key, int32_t key_length, int32_t direction);
// Copies count bytes in pieces of at most 4096 and flushes the target: 0,
// or 1 when a read or write fails.
int32_t pfa_copy_bytes(pfa* source, pfa* target, int32_t count);

#ifdef __cplusplus
}
#endif
