// Making one piece of the older formatter.
#pragma once
#include <stdint.h>

#include "basictk/baselib/srcrtl/btkoldprintf_internal.h"

// Formats the arguments with the C library's form of the directive
// into slot->piece, grown to fit; 0 when it cannot be grown.
int32_t btk_old_format_piece(btk_old_slot* slot, const char* c_spec, ...);
