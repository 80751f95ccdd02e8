// Internal to the file access layer: the attached subclass as the quick
// subclass check reads it, and narrow names widened into 260-unit buffers.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// The attached subclass into *value: 0, or 2 when none is attached.
int32_t pfa_attached_subclass(const pfa* h, int32_t* value);
