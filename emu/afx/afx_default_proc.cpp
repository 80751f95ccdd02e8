// The window classes' own processing of a message (what runs when an
// object's map has no entry, or when a handler calls Default()).
#include <string.h>

#include <algorithm>

#include "emu/afx/afx_window_internal.h"

namespace emuafx::detail {

LRESULT DefaultProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      if (w->kind == Kind::kEdit) w->sel_first = w->sel_last = 0;
      MarkInvalid(w);
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (out == nullptr || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_SETCURSOR: SetCursor(LoadCursorA(nullptr, w->kind == Kind::kEdit ? IDC_IBEAM : IDC_ARROW)); return TRUE;
    case WM_KEYDOWN:
      if (w->kind == Kind::kList) ListKeyDown(w, static_cast<UINT>(wParam));
      return 0;
    case WM_CLOSE:
      // The close box of a dialog is its button 2.
      if (w->kind == Kind::kDialog) {
        HWND cancel = nullptr;
        for (Window* c : w->children)
          if (c->id == IDCANCEL) cancel = c->handle;
        Send(w->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    default: return 0;
  }
}

void ListSelectOnly(Window* list, int row) {
  for (ListRow& r : list->rows) {
    r.state &= ~LVIS_SELECTED;
    if (row >= 0) r.state &= ~LVIS_FOCUSED;
  }
  if (row >= 0 && row < static_cast<int>(list->rows.size())) list->rows[row].state |= LVIS_SELECTED | LVIS_FOCUSED;
  MarkInvalid(list);
}

// The list reports the key to its parent before it moves its selection, so
// handlers see the row selected before the move.
void ListKeyDown(Window* list, UINT key) {
  NMLVKEYDOWN down{};
  down.wVKey = static_cast<WORD>(key);
  HWND handle = list->handle;
  Notify(list, &down.hdr, LVN_KEYDOWN);
  list = Find(handle);
  if (list == nullptr || list->rows.empty()) return;
  int count = static_cast<int>(list->rows.size());
  int current = -1;
  for (int i = 0; i < count && current < 0; ++i)
    if ((list->rows[i].state & LVIS_FOCUSED) != 0) current = i;
  for (int i = 0; i < count && current < 0; ++i)
    if ((list->rows[i].state & LVIS_SELECTED) != 0) current = i;
  int next;
  switch (key) {
    case VK_UP: next = current < 0 ? 0 : std::max(0, current - 1); break;
    case VK_DOWN: next = current < 0 ? 0 : std::min(count - 1, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return;
  }
  ListSelectOnly(list, next);
}

}  // namespace emuafx::detail
