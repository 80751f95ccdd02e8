// CWnd: the framework's window object. An HWND is an opaque handle to a
// window record kept by the framework (class, style, id, text, position,
// children, the class's own data); a CWnd is bound to at most one window
// (m_hWnd) and receives its messages through its message map, the window
// class's own processing running when the map has no entry or a handler
// calls Default().
//
// Rectangles: GetWindowRect in screen coordinates; MoveWindow and
// SetWindowPos take a child's rectangle in its parent's client
// coordinates (a top-level window's in screen coordinates). A window with a
// caption has a frame of 3 pixels and a caption of 19, a bordered control
// a border of 1 (2 with WS_EX_CLIENTEDGE); the client area is the rest.
#pragma once
#include "emu/afx/afx_msgmap.h"
#include "emu/afx/afx_string.h"
#include "emu/afx/afx_types.h"

class CDataExchange;
class CFile;
class CRgn;
struct CCreateContext;

// Automation types of InvokeHelper.
typedef char16_t* BSTR;
typedef WORD VARTYPE;
typedef LONG DISPID;
#define DISPATCH_METHOD 0x1u
#define DISPATCH_PROPERTYGET 0x2u
#define DISPATCH_PROPERTYPUT 0x4u
#define VT_EMPTY 0u
#define VT_I4 3u
#define VT_BSTR 8u
// Parameter descriptions: one byte per parameter, a string of them.
#define VTS_NONE ""
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  // Destroys a window still bound to this object.
  ~CWnd() override;

  HWND m_hWnd;

  // z-order markers of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object bound to the window, else a framework-owned wrapper of the
  // window's class that lives as long as the window; null for no window.
  static CWnd* FromHandle(HWND window);
  // The bound object only.
  static CWnd* FromHandlePermanent(HWND window);

  // Binds this object to an existing window (PreSubclassWindow runs first);
  // FALSE when the window does not exist or already has an object.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  BOOL Attach(HWND window);
  HWND Detach();

  // Creates a window of a registered class ("Static", "Button", "Edit",
  // "SysListView32", "SysHeader32", "#32770") and binds it.
  virtual BOOL Create(const char* class_name, const char* window_name, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, CCreateContext* context = nullptr);
  // Creates an embedded control by class id; the viewer's class id is the
  // only one known. Persistence, storage and licence are ignored.
  BOOL CreateControl(const char* class_id, const char* window_name, DWORD style, const RECT& rect, CWnd* parent,
                     UINT id, CFile* persist = nullptr, BOOL storage = FALSE, BSTR licence = nullptr);
  // WM_DESTROY to the window and then to its children, then the records go.
  virtual BOOL DestroyWindow();

  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;

  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowText(char* buffer, int size) const;
  int GetWindowTextLength() const;

  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  // WM_MOVE follows a change of position.
  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();

  // Each is counted per window and logged; a window marked invalid is
  // painted at UpdateWindow, by RedrawWindow with RDW_UPDATENOW, or when
  // the script runs the pending paints after a step.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT update = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queued; delivered after the current message, when the script runs its
  // pending messages (or emuafx::RunPending).
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // A null caption is the application's name.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // Calls a dispatch method of an embedded control. Parameters are
  // described by param_info (VTS_BSTR: a narrow string in the ANSI code
  // page, passed on as UTF-16); failures are logged.
  void InvokeHelper(DISPID dispatch_id, WORD flags, VARTYPE return_type, void* return_value, const BYTE* param_info,
                    ...);

  // Data exchange between the controls and the members (DoDataExchange);
  // FALSE when a check failed.
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window class's own processing.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called for input messages (keys, mouse) before they are dispatched,
  // first for the target window, then for its parents; TRUE swallows the
  // message.
  virtual BOOL PreTranslateMessage(MSG* message);

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);
  // Called before the object is bound to an existing window.
  virtual void PreSubclassWindow();
  // The class's own processing of the message being handled.
  LRESULT Default();

  // Base handlers: the default processing.
  void OnMove(int x, int y);
  void OnDestroy();
  BOOL OnSetCursor(CWnd* window, UINT hit_test, UINT message);
  void OnMouseMove(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()
};
