// The parsed form of a handle made from a name without parsing. Internal
// to runtime/fileaccess.
#pragma once
#include "runtime/fileaccess/pfa.h"

// A handle made from a name without parsing has no location and holds the
// whole name as its base name: its directory and drive are found from a
// parsed copy. The handle to work on; *made holds the copy to free, if any.
pfa* pfa_parsed_form(pfa* h, pfa** made);
