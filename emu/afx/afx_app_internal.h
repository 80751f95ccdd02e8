// Internal to the framework: facts of a module state.
#pragma once
#include <string>

#include "emu/afx/afx_app.h"

// The base name of the module's file without its extension.
std::string emu_afx_module_name(const AFX_MODULE_STATE* state);
