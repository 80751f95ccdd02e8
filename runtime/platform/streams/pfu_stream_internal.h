// Internal to runtime/platform: the operating-system transfers under the
// portable streams and the list of open streams kept for debugging.
#pragma once
#include <stdint.h>

#include "runtime/platform/streams/pfu_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Up to count bytes from the handle or socket: 1 with *got above 0, 3 with
// *got 0 (end of data; a broken pipe counts as the end), else the mapped
// failure. A stream that is not read-open is reported and gives 4.
PF_Status pfu_read_internal(PF_File_Ptr stream, char* bytes, int32_t count, int32_t* got);
// All count bytes to the handle or socket: 1, or the mapped failure with
// *passed the bytes that went (never below 0). A stream that is not
// write-open is reported and gives 4.
PF_Status pfu_write_internal(PF_File_Ptr stream, const char* bytes, int32_t count, int32_t* passed);

// Access bits of a stream.
static inline int pfu_is_read_open(const PF_File* stream) { return (stream->access & PFU_READ) != 0; }
static inline int pfu_is_write_open(const PF_File* stream) { return (stream->access & PFU_WRITE) != 0; }
static inline int pfu_is_borrowed(const PF_File* stream) { return (stream->access & PFU_BORROWED) != 0; }

// The list of open streams: adding is a no-op while the switch is off;
// removing reports a stream that is not listed.
void pfu_debug_list_add(PF_File_Ptr stream);
void pfu_debug_list_remove(PF_File_Ptr stream);

// Text-mode translation of bytes to be written: CR dropped, LF as CR LF.
// out holds at least 2 * count bytes; returns the bytes stored.
int32_t pfu_text_expand(const char* in, int32_t count, char* out);

#ifdef __cplusplus
}
#endif
