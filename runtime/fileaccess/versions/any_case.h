// Files found, opened and tested under their name or a case variant of it.
#pragma once
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the file exists under its name or, on a location that tells case
// apart, one of four case variants of base name and extension; the full
// name of the file into buffer. 0 otherwise.
int32_t find_file_any_case_w(const char16_t* name, char16_t* buffer);
// Opens, opens as a stream or tests the access of the file that
// find_file_any_case_w finds.
int32_t file_open_any_case_w(const char16_t* name, int32_t flags, int32_t permission);
FILE* file_fopen_any_case_w(const char16_t* name, const char* mode);
int32_t file_access_any_case_w(const char16_t* name, int32_t mode);

#ifdef __cplusplus
}
#endif
