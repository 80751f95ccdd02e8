// The per-descriptor stdio records: every toolkit read, write, flush, line or
// character operation on a FILE goes through the record of the FILE's
// descriptor (btk_stdio_record, btk_stdio_table and btk_crt_stdio_record
// are declared with the port table). A FILE whose descriptor has no record
// in the table (beyond 2047, or before the table exists) goes through
// btk_crt_stdio_record.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "basictk/baselib/srcrtl/btk_port.h"

#ifdef __cplusplus
extern "C" {
#endif

// The record whose functions reach the FILE only through the record's stream
// object (nothing installs it in the table). Its fread, fwrite, ungetc and
// ungetwc are the C runtime's. A failed stream operation, or a record
// without a stream object, sets errno 14 (EFAULT) and gives the C runtime's
// failure value.
extern btk_stdio_record btk_stream_stdio_record;

// The record dispatchers: each looks up the FILE's record and calls its slot
// with the caller's arguments and the record. btk_fflush(null) flushes every
// stream.
int32_t btk_fflush(FILE* file);
char* btk_fgets(char* buffer, int32_t size, FILE* file);
char16_t* btk_fgetws(char16_t* buffer, int32_t size, FILE* file);
int32_t btk_fputs(const char* text, FILE* file);
int32_t btk_fgetc(FILE* file);

#ifdef __cplusplus
}
static_assert(sizeof(btk_stdio_record) == 19 * sizeof(void*), "18 functions and the stream object");
#endif
