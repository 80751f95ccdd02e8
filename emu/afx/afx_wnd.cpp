// CWnd: binding objects to windows, creating and destroying windows.
#include <strings.h>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
// The markers hold a null m_hWnd, so their destructors find no window to destroy.
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() : m_hWnd(nullptr) {}

// Only the bound object takes its window with it; a wrapper or a detached object does not. Derived
// parts are already gone here, so virtual calls on this object reach CWnd's versions. A derived
// class that must handle WM_DESTROY needs DestroyWindow to be called earlier.
CWnd::~CWnd() {
  Window* w = Find(m_hWnd);
  if (w != nullptr && w->bound == this) DestroyTree(w);
}

namespace {

// The framework's object for a window that has none of its own.
std::unique_ptr<CWnd> make_wrapper(Kind kind) {
  // The wrapper's type follows the window's kind, so a caller may cast FromHandle's result to the
  // matching control class. Kinds without a case get a plain CWnd.
  switch (kind) {
    case Kind::kList: return std::make_unique<CListCtrl>();
    case Kind::kHeader: return std::make_unique<CHeaderCtrl>();
    case Kind::kStatic: return std::make_unique<CStatic>();
    case Kind::kEdit: return std::make_unique<CEdit>();
    case Kind::kButton: return std::make_unique<CButton>();
    case Kind::kToolTip: return std::make_unique<CToolTipCtrl>();
    default: return std::make_unique<CWnd>();
  }
}

}  // namespace

CWnd* CWnd::FromHandle(HWND window) {
  Window* w = Find(window);
  if (w == nullptr) return nullptr;
  if (w->bound != nullptr) return w->bound;
  // Made on first request and then reused, so repeated calls return the same pointer. The wrapper
  // is not entered in w->bound, which leaves the window free for a later Attach.
  if (w->wrapper == nullptr) {
    w->wrapper = make_wrapper(w->kind);
    w->wrapper->m_hWnd = w->handle;
  }
  return w->wrapper.get();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  Window* w = Find(window);
  return w != nullptr ? w->bound : nullptr;
}

BOOL CWnd::Attach(HWND window) {
  Window* w = Find(window);
  // One window has at most one bound object and one object at most one window, so either side
  // being taken is a failure.
  if (w == nullptr || w->bound != nullptr || m_hWnd != nullptr) return FALSE;
  Bind(w, this);
  return TRUE;
}

// The window lives on without an object; the caller gets the handle back.
HWND CWnd::Detach() {
  HWND handle = m_hWnd;
  Window* w = Find(handle);
  if (w != nullptr && w->bound == this) w->bound = nullptr;
  m_hWnd = nullptr;
  return handle;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  // The object is bound first, so PreSubclassWindow may use its window.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  // The item may be a mere wrapper; only its handle is used, and Attach refuses a control that
  // already has an object.
  return item != nullptr ? SubclassWindow(item->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::Create(const char* class_name, const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext*) {
  if (m_hWnd != nullptr) return FALSE;
  // Without WS_CHILD the parent is optional and becomes the owner.
  Window* parent_record = parent != nullptr ? Find(parent->m_hWnd) : nullptr;
  if ((style & WS_CHILD) != 0 && parent_record == nullptr) {
    emu_ui_log("error create: a child window needs a parent window");
    return FALSE;
  }
  std::string error;
  Window* w = CreateWindowOfClass(class_name, style, window_name, rect, parent_record, static_cast<int>(id), &error);
  if (w == nullptr) {
    emu_ui_logf("error create: %s", error.c_str());
    return FALSE;
  }
  // Bound before the hook runs, so PreSubclassWindow can already use m_hWnd. The failure returns
  // above leave the object unbound.
  Bind(w, this);
  MarkInvalid(w);
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  Window* w = Find(m_hWnd);
  if (w == nullptr) return FALSE;
  DestroyTree(w);
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
