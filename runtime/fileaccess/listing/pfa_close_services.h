// Shared within the file access layer: the enciphered-file layer's finish
// of a substitute that pfa_close calls, installed at load by the layer's
// set-up (pfa_layer_setup.h); a substitute closed before then stops
// (tk_service_missing).
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// 1 with *status set when the substitute was finished (written back and
// disposed of) by the installed layer, else 0 and pfa_close closes it.
typedef int32_t (*pfa_substitute_finish_fn)(pfa* substitute, int32_t* status);
void pfa_close_set_substitute_finish(pfa_substitute_finish_fn finish);
// 1 while one is installed.
int32_t pfa_close_substitute_finish_installed(void);
