// Functions of the file access layer that other work completes; least
// stand-ins until their owner lands.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_put_encode(pfa* h, int32_t encoding);

#ifdef __cplusplus
}
#endif
