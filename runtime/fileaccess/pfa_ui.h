// Callbacks of the user-interface manager that the file access layer asks.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The parent-directory callback's answer, or 2 when none is registered.
int32_t pfa_ui_parent_dir_cb(pfa* h, pfa* parent);

#ifdef __cplusplus
}
#endif
