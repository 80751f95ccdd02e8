// Functions of other branches that this one calls before they land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

pfa* pfa_new_containing_dir(pfa* h);

#ifdef __cplusplus
}
#endif
