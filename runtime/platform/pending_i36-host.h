// Opening and reading handles of the file access layer, declared here until
// their owner lands.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_fopen(pfa* h, int32_t version_mode, const char* mode);
int32_t pfa_read_file(pfa* h, int32_t n, int32_t* count, char* buf);

#ifdef __cplusplus
}
#endif
