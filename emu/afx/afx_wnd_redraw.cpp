// CWnd's redraw requests: each is counted on the window and logged, so a
// test can tell one redraw from two.
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

// The rectangle is ignored and the whole window is marked; erase only shows up in the log.
void CWnd::InvalidateRect(LPCRECT, BOOL erase) {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return;
  ++w->stats.invalidations;
  emu_ui_logf("wnd.invalidate %s erase=%d", Label(w).c_str(), erase ? 1 : 0);
  MarkInvalid(w);
}

void CWnd::UpdateWindow() {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return;
  // Counted and logged even when nothing is invalid; only the painting depends on the mark.
  ++w->stats.updates;
  emu_ui_logf("wnd.update %s", Label(w).c_str());
  if (w->invalid) Paint(w);
}

BOOL CWnd::RedrawWindow(LPCRECT, CRgn*, UINT flags) {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return FALSE;
  ++w->stats.redraws;
  emu_ui_logf("wnd.redraw %s flags=0x%04X", Label(w).c_str(), flags);
  // The list grows while it is walked, so descendants follow level by level: w with children a and
  // b, and c under a, gives w, a, b, c. Only w is counted and logged.
  std::vector<Window*> targets{w};
  if ((flags & RDW_ALLCHILDREN) != 0)
    for (size_t i = 0; i < targets.size(); ++i)
      for (Window* c : targets[i]->children) targets.push_back(c);
  // Painting can run handlers that destroy windows, so the loop keeps handles and skips those that
  // are gone.
  std::vector<HWND> handles;
  for (Window* t : targets) handles.push_back(t->handle);
  for (HWND h : handles) {
    Window* t = Find(h);
    if (t == nullptr) continue;
    // The order matters: with both RDW_INVALIDATE and RDW_VALIDATE the window ends valid and is
    // not painted.
    if ((flags & RDW_INVALIDATE) != 0) MarkInvalid(t);
    if ((flags & RDW_VALIDATE) != 0) t->invalid = false;
    if ((flags & RDW_UPDATENOW) != 0 && t->invalid) Paint(t);
  }
  return TRUE;
}
