// Internal to runtime/fileaccess: the key table's rows for the list
// operations of the attached data.
#pragma once
#include "runtime/fileaccess/record/pfa_attach.h"

// The key's callbacks, or null for a key that was never registered.
const attr_kind* attr_kind_row(int32_t key);
