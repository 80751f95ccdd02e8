// Least stand-ins until their owners land.
#pragma once
#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

pfa* pfa_open_name_auto(const char* name, const char* mode);

#ifdef __cplusplus
}
#endif
