// Copies between two open handles through a coder: into the compress
// format, out of it (also after a plain text header), and through the
// Twofish block cipher.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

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
// Copies count bytes in pieces of at most 4096 and flushes the target: 0,
// or 1 when a read or write fails.
int32_t pfa_copy_bytes(pfa* source, pfa* target, int32_t count);

#ifdef __cplusplus
}
#endif
