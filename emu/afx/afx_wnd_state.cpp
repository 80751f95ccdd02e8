// CWnd's window state: id, parent, children, text, style, visibility,
// focus and capture.
#include <string.h>

#include "emu/afx/afx_app.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

namespace emuafx::detail {
namespace {
// The focus is one handle for the whole process, null when no window has it. SetFocusTo is its
// only writer; it stores the handle, not the Window pointer, so readers look the window up again.
HWND g_focus = nullptr;

// Removes and adds style bits: FALSE when that changes nothing.
BOOL change_bits(DWORD* style, DWORD remove, DWORD add) {
  // Removal comes first, so a bit named in both masks ends up set: style 6, remove 2, add 3 gives
  // 4, then 7.
  const DWORD changed = (*style & ~remove) | add;
  if (changed == *style) return FALSE;
  *style = changed;
  return TRUE;
}
}  // namespace

void SetFocusTo(Window* w) {
  HWND focus = w != nullptr ? w->handle : nullptr;
  if (focus == g_focus) return;
  g_focus = focus;
  if (w != nullptr) emu_ui_logf("wnd.focus %s", Label(w).c_str());
}

HWND FocusWindow() { return g_focus; }

}  // namespace emuafx::detail

int CWnd::GetDlgCtrlID() const {
  Window* w = Find(m_hWnd);
  return w != nullptr ? w->id : 0;
}

CWnd* CWnd::GetDlgItem(int id) const {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return nullptr;
  // Only direct children are searched, and the first one wins when ids repeat.
  for (Window* c : w->children)
    if (c->id == id) return FromHandle(c->handle);
  return nullptr;
}

CWnd* CWnd::GetParent() const {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return nullptr;
  // A window without a parent reports its owner instead.
  Window* p = w->parent != nullptr ? w->parent : w->owner;
  return p != nullptr ? FromHandle(p->handle) : nullptr;
}

void CWnd::SetWindowText(const char* text) {
  Send(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void CWnd::GetWindowText(CString& text) const {
  Window* w = Find(m_hWnd);
  text = w != nullptr ? w->text.c_str() : "";
}

int CWnd::GetWindowText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  Window* w = Find(m_hWnd);
  const std::string& text = w != nullptr ? w->text : std::string();
  // Keeps one byte for the terminator: "bolts" into a buffer of 4 copies 3 bytes and returns 3.
  size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int CWnd::GetWindowTextLength() const {
  Window* w = Find(m_hWnd);
  return w != nullptr ? static_cast<int>(w->text.size()) : 0;
}

DWORD CWnd::GetStyle() const {
  Window* w = Find(m_hWnd);
  return w != nullptr ? w->style : 0;
}

DWORD CWnd::GetExStyle() const {
  Window* w = Find(m_hWnd);
  return w != nullptr ? w->ex_style : 0;
}

// The third argument is ignored: changing bits here neither moves nor repaints the window.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  Window* w = Find(m_hWnd);
  return w != nullptr ? change_bits(&w->style, remove, add) : FALSE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  Window* w = Find(m_hWnd);
  return w != nullptr ? change_bits(&w->ex_style, remove, add) : FALSE;
}

BOOL CWnd::ShowWindow(int command) {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return FALSE;
  // Taken before the change, because the result is the earlier visibility, not success; an unknown
  // window gives FALSE too.
  BOOL was_visible = (w->style & WS_VISIBLE) != 0;
  if (command == static_cast<int>(SW_HIDE)) {
    w->style &= ~WS_VISIBLE;
  } else {
    // Every command except SW_HIDE ends here, and the window is marked for repainting even if it
    // was already visible.
    w->style |= WS_VISIBLE;
    MarkInvalid(w);
  }
  return was_visible;
}

BOOL CWnd::IsWindowVisible() const {
  // One hidden ancestor is enough to make the window invisible. Owners are not followed, unlike in
  // GetParent.
  for (Window* w = Find(m_hWnd); w != nullptr; w = w->parent)
    if ((w->style & WS_VISIBLE) == 0) return FALSE;
  // The loop also falls through when the handle finds no window, so a second lookup tells that
  // case from a walk that reached the top.
  return m_hWnd != nullptr && Find(m_hWnd) != nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return FALSE;
  // Callers get the earlier disabled state: nonzero means the window was disabled before the call.
  BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
  Window* w = Find(m_hWnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

CWnd* CWnd::SetFocus() {
  // Read first, since SetFocusTo overwrites it. For an unknown window the focus stays where it
  // was.
  HWND previous = FocusWindow();
  Window* w = Find(m_hWnd);
  if (w == nullptr) return nullptr;
  SetFocusTo(w);
  return FromHandle(previous);
}

CWnd* CWnd::GetFocus() { return FromHandle(FocusWindow()); }

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption != nullptr ? caption : AfxGetAppName(), type);
}
