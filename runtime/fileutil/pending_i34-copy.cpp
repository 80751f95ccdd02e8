// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i34-copy.h"

// least stand-in until its owner lands
extern "C" pfa* pfa_open_name_auto(const char* name, const char* mode) { return pfa_open_name(name, mode, 0); }
