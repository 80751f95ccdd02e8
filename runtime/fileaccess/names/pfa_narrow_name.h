// Shared within the file access layer: wide names of the one-call forms made
// narrow.
#pragma once
#include "runtime/fileaccess/record/pfa.h"

// The name as narrow text into out (260 bytes): false for a null name or
// one that does not fit, which is refused, never cut into another name.
bool pfa_narrow_name(const char16_t* name, char* out);
