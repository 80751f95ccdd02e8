// Internal to runtime/fileutil: the steps the name parsers share.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/versions/name_split.h"

// Finds "<generic>" closing a base name with at most 31 units between the
// brackets: 1 and the positions of both, else 0.
int32_t fileutil_find_instance(const char16_t* base, const char16_t** open, const char16_t** close);
