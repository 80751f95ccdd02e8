// The user-interface manager's parent-directory callback. No manager
// registers one yet.
#include "runtime/fileaccess/pfa_ui.h"

extern "C" int32_t pfa_ui_parent_dir_cb(pfa*, pfa*) { return PFA_E_NOT_FOUND; }
