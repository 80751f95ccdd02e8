// SetErrorMode: the mode is only remembered; nothing here shows dialogs.
#include <atomic>

#include "emu/win32/files/fileattr.h"

static std::atomic<UINT> g_error_mode{0};

extern "C" UINT SetErrorMode(UINT mode) { return g_error_mode.exchange(mode); }
