// Placing a dialog in the middle of the screen.
#include "plugin/center_dialog.h"

void CenterDialogOnScreen(CWnd& dialog) {
  CRect rect;
  dialog.GetWindowRect(&rect);
  const int32_t x = GetSystemMetrics(SM_CXSCREEN) / 2 - rect.Width() / 2;
  const int32_t y = GetSystemMetrics(SM_CYSCREEN) / 2 - rect.Height() / 2;
  dialog.SetWindowPos(&CWnd::wndTop, x, y, rect.Width(), rect.Height(), SWP_NOSIZE | SWP_SHOWWINDOW);
}
