// A small test read of a file's first bytes through the file access layer.
// Failures are reported as traces (dbg_order_debug_msg), which print only
// while the serious-error report is on and the run mode is not 0.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads the first bytes of the file (at most 80) into one static buffer
// and hands it out with the count read: 1, or 0 on any failure (with a
// trace under "prodevtest_get_header"), no file handle left behind either
// way. Each call overwrites the buffer; not for concurrent use.
int32_t prodevtest_get_header(const char* file_name, char** header, int32_t* count);
// 1 when prodevtest_get_header succeeds for the file, else 0 (the two are
// the same).
int32_t prodevtest_header_readable(const char* file_name);
int32_t prodevtest_header_readable2(const char* file_name);

#ifdef __cplusplus
}
#endif
