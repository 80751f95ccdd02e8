// This machine's name as the file access layer compares hosts with it.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The computer name into buffer, up to size bytes.
int32_t pfa_local_host_name(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
