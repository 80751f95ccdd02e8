// Internal to runtime/fileaccess: what the coder copies share.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// The checks in front of a compressing or expanding copy: 0; 11 bad
// handles or a directory source; 2 missing source; 7 source not readable;
// with check_target also 7 for a target that cannot be written.
int32_t pfa_coder_check(pfa* source, pfa* target, bool check_target);
