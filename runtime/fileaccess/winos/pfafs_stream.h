// The byte streams of the Windows file-system location (types 1 and 4) and
// of the pseudo files "stdio://in", "stdio://out" and "stdio://err" (type
// 8): the stream object, the location's stream methods, the temporary
// stream handle, the attachment of an open C stream, and the opens that
// drop a directory from the directory-listing cache when they change it.
// The functions of this kind that another service of the layer defines
// are declared in that service's header.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileaccess/record/pfa.h"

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

// Stream methods (L is the handle's pfa_stream). 9 when the stream or its
// object is missing unless said otherwise.
int32_t pfafs_close(pfa* h, pfa_stream* s);
int32_t pfafs_show_stream(pfa* h, pfa_stream* s);

// Gives the stream an open C stream: 9 without a stream, else 0.
int32_t pfafs_attach_file(pfa* h, FILE* file, pfa_stream* s);

#ifdef __cplusplus
}
#endif
