// Internal to runtime/fileaccess: the typing step shared by the parser and
// the typing of listed names.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Types a handle of object type -4 by its extension; a kept type other
// than -4 wins over the extension's. With a directory mode other than 0 a
// handle on this machine becomes a directory when the mode is 1 or the
// location says an existing folder has the name. 0, or 11 for a handle not
// of type -4.
int32_t pfa_typing_step(pfa* h, int32_t dir_mode, int32_t kept);
