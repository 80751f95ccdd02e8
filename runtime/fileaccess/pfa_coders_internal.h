// Internal to runtime/fileaccess: what the coder copies share.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

// The checks in front of a compressing or expanding copy: 0; 11 bad
// handles or a directory source; 2 missing source; 7 source not readable;
// with check_target also 7 for a target that cannot be written.
int32_t pfa_coder_check(pfa* source, pfa* target, bool check_target);

// Reads until n bytes came or the file ended: 0 with *count bytes (fewer
// than n only at the end); 5 at the end with nothing read; else the read's
// status, with the bytes already read in *count.
int32_t pfa_coder_read_full(pfa* h, int32_t n, int32_t* count, uint8_t* buf);
