// Throwing the framework's file exceptions (emu/afx only).
#pragma once
#include "emu/afx/afx_file.h"

namespace emu_afx {

// The CFileException cause for a Windows error code.
int32_t file_cause_of(DWORD win_error);

// Throws `new CFileException` for a Windows error code.
[[noreturn]] void throw_file_error(DWORD win_error);

}  // namespace emu_afx
