// Window geometry: the frame of each style (caption 19, dialog frame 3,
// border 1, client edge 2, as GetSystemMetrics answers) and moving a
// window, which sends WM_MOVE with its new client-area origin.
#include <algorithm>

#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {

RECT Insets(const Window* w) {
  int frame = 0;
  int caption = 0;
  DWORD s = w->style;
  if ((s & WS_CAPTION) == WS_CAPTION) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
    caption = GetSystemMetrics(SM_CYCAPTION);
  } else if ((s & (WS_DLGFRAME | WS_THICKFRAME)) != 0 || (w->kind == Kind::kDialog && (s & DS_MODALFRAME) != 0)) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  } else if ((s & WS_BORDER) != 0) {
    frame = GetSystemMetrics(SM_CXBORDER);
  }
  if ((w->ex_style & WS_EX_CLIENTEDGE) != 0) frame += GetSystemMetrics(SM_CXEDGE);
  return RECT{frame, frame + caption, frame, frame};
}

POINT ClientOrigin(const Window* w) {
  RECT in = Insets(w);
  POINT p{w->rect.left + in.left, w->rect.top + in.top};
  if (w->parent != nullptr) {
    POINT o = ClientOrigin(w->parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

int ClientWidth(const Window* w) {
  RECT in = Insets(w);
  return std::max(0, static_cast<int>(w->rect.right - w->rect.left - in.left - in.right));
}

int ClientHeight(const Window* w) {
  RECT in = Insets(w);
  return std::max(0, static_cast<int>(w->rect.bottom - w->rect.top - in.top - in.bottom));
}

void SetRect(Window* w, const RECT& rect) {
  RECT old = w->rect;
  if (old.left == rect.left && old.top == rect.top && old.right == rect.right && old.bottom == rect.bottom) return;
  w->rect = rect;
  emu_ui_logf("wnd.pos %s %d,%d,%d,%d", Label(w).c_str(), rect.left, rect.top, rect.right, rect.bottom);
  // A list's header keeps the list's client width.
  if (w->header != nullptr) w->header->rect.right = w->header->rect.left + ClientWidth(w);
  MarkInvalid(w);
  if (old.left != rect.left || old.top != rect.top) {
    RECT in = Insets(w);
    Send(w->handle, WM_MOVE, 0, MAKELPARAM(rect.left + in.left, rect.top + in.top));
  }
}

}  // namespace emuafx::detail
