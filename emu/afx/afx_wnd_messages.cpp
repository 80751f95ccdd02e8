// CWnd's message handling: the map first (with notifications offered to the
// sending control's map as reflected messages), then the class's own
// processing; Default() runs that processing for the current message.
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

namespace {

// Returns TRUE when a map entry handled the message, with its answer in *result; on FALSE the
// caller runs the default processing.
BOOL route(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // The high word is the notification code and the low word the id: 0x030003E9 is code 0x0300
    // from control 1001. An lParam of 0 names no control, so nothing is reflected.
    UINT code = HIWORD(wParam);
    auto from = reinterpret_cast<HWND>(lParam);
    CWnd* child = from != nullptr ? CWnd::FromHandlePermanent(from) : nullptr;
    // The control's own object is asked first, and if it handles the message the parent's map
    // never sees it. The test against self avoids reflecting a message to the window already
    // receiving it.
    if (child != nullptr && child != self &&
        child->DispatchMessageEntry(WM_REFLECT_BASE + WM_COMMAND, code, 0, wParam, lParam, result))
      return TRUE;
    return self->DispatchMessageEntry(WM_COMMAND, code, LOWORD(wParam), wParam, lParam, result);
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The header is read for the sender and the code, so a null one counts as unhandled.
    if (header == nullptr) return FALSE;
    CWnd* child = CWnd::FromHandlePermanent(header->hwndFrom);
    if (child != nullptr && child != self &&
        child->DispatchMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0, wParam, lParam, result))
      return TRUE;
    return self->DispatchMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), wParam, lParam,
                                      result);
  }
  return self->DispatchMessageEntry(message, 0, 0, wParam, lParam, result);
}

}  // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages nest when a handler sends another one, so the current message is kept on a stack.
  // Push and pop must stay paired, or Default() in the outer handler would act on the wrong
  // message.
  PushMessage(CurrentMessage{m_hWnd, message, wParam, lParam});
  LRESULT result = 0;
  if (!route(this, message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  PopMessage();
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Looked up afresh, since a handler may have destroyed the window; the answer is then 0.
  Window* w = Find(m_hWnd);
  return w != nullptr ? DefaultProc(w, message, wParam, lParam) : 0;
}

LRESULT CWnd::Default() {
  const CurrentMessage* m = TopMessage();
  // The top entry must belong to this object's window; otherwise Default() would process another
  // window's message. It reuses the original parameters, so changes a handler made to its
  // arguments have no effect.
  if (m == nullptr || m->window != m_hWnd || m_hWnd == nullptr) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return Send(m_hWnd, message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Send runs the message at once, while this one only queues it, so a missing window is reported
  // here.
  if (Find(m_hWnd) == nullptr) return FALSE;
  Post(m_hWnd, message, wParam, lParam);
  return TRUE;
}

// The arguments are ignored because Default() takes the message from the stack; these handlers
// therefore do their work only while that message is being handled.
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnDestroy() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
