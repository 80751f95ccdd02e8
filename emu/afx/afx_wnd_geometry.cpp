// CWnd's rectangles and coordinate conversions.
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// A child's stored rectangle is relative to its parent's client area. With that area at (103, 122)
// on screen, {10, 10, 50, 30} becomes {113, 132, 153, 152}.
void CWnd::GetWindowRect(LPRECT rect) const {
  Window* w = Find(m_hWnd);
  if (rect == nullptr) return;
  if (w == nullptr) {
    *rect = RECT{};
    return;
  }
  *rect = w->rect;
  if (w->parent != nullptr) {
    POINT o = ClientOrigin(w->parent);
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
  }
}

// The origin is (0, 0) by definition, so right and bottom are the client width and height. A
// window that is gone gives all zeros.
void CWnd::GetClientRect(LPRECT rect) const {
  Window* w = Find(m_hWnd);
  if (rect == nullptr) return;
  *rect = w != nullptr ? RECT{0, 0, ClientWidth(w), ClientHeight(w)} : RECT{};
}

void CWnd::ClientToScreen(LPPOINT point) const {
  Window* w = Find(m_hWnd);
  if (w == nullptr || point == nullptr) return;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
}

void CWnd::ClientToScreen(LPRECT rect) const {
  if (rect == nullptr) return;
  // Left/top and right/bottom are each treated as a POINT, which relies on RECT holding its four
  // LONGs in that order. Both corners shift equally, so the size is kept.
  ClientToScreen(reinterpret_cast<LPPOINT>(&rect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const {
  Window* w = Find(m_hWnd);
  if (w == nullptr || point == nullptr) return;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT rect) const {
  if (rect == nullptr) return;
  ScreenToClient(reinterpret_cast<LPPOINT>(&rect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&rect->right));
}

// Turns the size into exclusive edges; the repaint argument has no effect here.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  Window* w = Find(m_hWnd);
  if (w != nullptr) SetRect(w, RECT{x, y, x + width, y + height});
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect != nullptr) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return FALSE;
  // Starting from the current rectangle lets SWP_NOSIZE and SWP_NOMOVE keep their part unchanged.
  // Size comes first because the move reuses it: {10, 20, 110, 70} with x = y = 5, cx = 40, cy =
  // 30 becomes {10, 20, 50, 50}, then {5, 5, 45, 35}.
  RECT r = w->rect;
  if ((flags & SWP_NOSIZE) == 0) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  if ((flags & SWP_NOMOVE) == 0) {
    LONG width = r.right - r.left;
    LONG height = r.bottom - r.top;
    r = RECT{x, y, x + width, y + height};
  }
  // SetRect can send WM_MOVE, and its handler may destroy the window, so the record is found again
  // from a saved handle.
  HWND handle = m_hWnd;
  SetRect(w, r);
  w = Find(handle);
  if (w == nullptr) return TRUE;
  if ((flags & SWP_SHOWWINDOW) != 0) {
    w->style |= WS_VISIBLE;
    MarkInvalid(w);
  }
  // Comes after the show step, so hiding wins when both flags are given.
  if ((flags & SWP_HIDEWINDOW) != 0) w->style &= ~WS_VISIBLE;
  return TRUE;
}
