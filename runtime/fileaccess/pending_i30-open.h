// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_decide_transcoding(pfa_stream* s, int32_t encoding, int32_t reading, char* data, int32_t* bom);

#ifdef __cplusplus
}
#endif
