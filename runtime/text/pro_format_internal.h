// Shared by the output front ends of this folder.
#pragma once
#include "basictk/baselib/srcrtl/btkoldprintf.h"

// The callbacks that the "Legacy" mode front ends hand the older formatter:
// wide strings in the session's encoding, the precision cut at a character
// boundary, '\' path separators, and the length of a narrow character.
extern const btk_old_callbacks pro_legacy_callbacks;
