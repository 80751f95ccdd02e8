// InitCommonControlsEx: the controls need no start-up here; the call is
// recorded so tests can check what the module asked for.
#include <mutex>

#include "emu/win32/user/user.h"

namespace {
std::mutex g_lock;
bool g_called = false;
DWORD g_size = 0;
DWORD g_classes = 0;
}  // namespace

extern "C" BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr) return FALSE;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_called = true;
    g_size = init->dwSize;
    g_classes = init->dwICC;
  }
  emu_ui_logf("comctl.init size=%u mask=0x%08X", init->dwSize, init->dwICC);
  return init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

extern "C" BOOL emu_ui_common_controls(DWORD* size, DWORD* classes) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (size != nullptr) *size = g_size;
  if (classes != nullptr) *classes = g_classes;
  return g_called ? TRUE : FALSE;
}

extern "C" void emu_ui_reset_common_controls(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_called = false;
  g_size = 0;
  g_classes = 0;
}
