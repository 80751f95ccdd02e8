// Internal to runtime/fileaccess: the handle a change of directory goes to
// once the "ctpfa" change-directory entries have had their say.
#pragma once
#include "runtime/fileaccess/record/pfa.h"

// The handle the first entry that answers non-zero gives (null included),
// else h.
pfa* pfa_chdir_target(pfa* h);
