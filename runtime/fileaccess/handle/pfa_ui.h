// The user-interface manager: callbacks that the file access layer asks,
// registered once for the process.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*pfa_ui_folders_fn)(void* list, void* argument);
typedef int32_t (*pfa_ui_parent_fn)(pfa* h, void* out, int32_t result);
typedef int32_t (*pfa_ui_info_fn)(pfa* h, pfa* second, void* out1, void* out2, char* icon, int32_t* status);
typedef int32_t (*pfa_ui_parent_dir_fn)(pfa* h, pfa* parent);

// Stores the four callbacks; a second manager (any callback non-null while
// one is registered) is refused with a serious-error report. Four nulls
// unregister.
int32_t pfa_register_ui_mgr(pfa_ui_folders_fn folders, pfa_ui_parent_fn parent, pfa_ui_info_fn info,
                            pfa_ui_parent_dir_fn parent_dir);
// Call the callback when one is set; 0.
int32_t pfa_ui_folders_cb(void* list, void* argument);
int32_t pfa_ui_parent_cb(pfa* h, void* out, int32_t result);
// Runs for the same handle twice, or for any pair once the switch is on.
int32_t pfa_ui_info_cb(pfa* h, pfa* second, void* out1, void* out2, char* icon, int32_t* status);
// Sets the switch; the old value.
int32_t pfa_ui_set_info_always(int32_t value);
// The parent-directory callback's answer, or 2 when none is registered.
int32_t pfa_ui_parent_dir_cb(pfa* h, pfa* parent);

#ifdef __cplusplus
}
#endif
