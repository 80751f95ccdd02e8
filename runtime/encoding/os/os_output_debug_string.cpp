// OutputDebugString by running mode.
#include "emu/win32/core/debugger.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/memory/memmgr/memmgr.h"

// Sends text to the debugger; outside legacy mode the wide copy belongs to this function, which
// frees it once OutputDebugStringW has returned.
extern "C" void btk_OutputDebugString(const char* text) {
  if (btk_running_mode_is_legacy()) {
    OutputDebugStringA(text);
    return;
  }
  char16_t* wide = btk_str_dup_wide(text);
  OutputDebugStringW(wide);
  memmgr_freemem(wide);
}
