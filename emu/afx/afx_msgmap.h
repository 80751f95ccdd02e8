// Message maps: CCmdTarget and the tables that route a window message, a
// control's command or a notification to a member function.
//
// A map is an ordered array of entries ending with a null entry, chained to
// the base class's map; lookup takes the first matching entry of the most
// derived class. Each entry's thunk is a captureless lambda written by the
// entry macro inside the class's own map function, so it can cast the
// target to that class and reach protected handlers; it decodes the
// message's parameters and calls the handler with its natural signature.
#pragma once
#include "emu/afx/afx_object.h"
#include "emu/afx/afx_types.h"
#include "emu/win32/user/user.h"

class CCmdTarget;
class CWnd;

// Messages a control sends to its parent come back to the control first as
// these reflected messages (WM_REFLECT_BASE + WM_NOTIFY / WM_COMMAND).
#define WM_REFLECT_BASE 0xBC00u

// Calls the handler of an entry; TRUE when the message counts as handled
// (*result then holds its result).
typedef BOOL (*AFX_MSG_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;      // WM_..., WM_COMMAND, WM_NOTIFY or a reflected message
  UINT nCode;         // notification code (WM_COMMAND / WM_NOTIFY), else 0
  UINT nID;           // first control id (0 for reflected and window messages)
  UINT nLastID;       // last control id
  AFX_MSG_THUNK pfn;  // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();

  // The first entry of this object's map chain that matches; null if none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Runs the matching entry; FALSE when there is none.
  BOOL DispatchMessageEntry(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// Leaves the class in a protected section.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    [[maybe_unused]] typedef theClass ThisClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// A thunk body: t is the target as ThisClass*, w/l the parameters, r the result.
#define EMU_AFX_THUNK(body)                                         \
  [](CCmdTarget* target_, WPARAM w, LPARAM l, LRESULT* r) -> BOOL { \
    ThisClass* t = static_cast<ThisClass*>(target_);                \
    (void)t;                                                        \
    (void)w;                                                        \
    (void)l;                                                        \
    (void)r;                                                        \
    body;                                                           \
    return TRUE;                                                    \
  }

// void OnMove(int x, int y): the new client-area origin.
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, EMU_AFX_THUNK(t->OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)))},
// void OnDestroy()
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, EMU_AFX_THUNK(t->OnDestroy())},
// BOOL OnSetCursor(CWnd* window, UINT hit_test, UINT message)
#define ON_WM_SETCURSOR() \
  {WM_SETCURSOR, 0, 0, 0, \
   EMU_AFX_THUNK(*r = t->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(l), HIWORD(l)))},
// void OnMouseMove(UINT flags, CPoint point)
#define ON_WM_MOUSEMOVE() \
  {WM_MOUSEMOVE, 0, 0, 0, \
   EMU_AFX_THUNK(t->OnMouseMove(static_cast<UINT>(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))))},
// void fn(): a button of the given id was clicked.
#define ON_BN_CLICKED(id, fn) {WM_COMMAND, BN_CLICKED, (UINT)(id), (UINT)(id), EMU_AFX_THUNK(t->fn())},
// void fn(NMHDR*, LRESULT*): a notification with that code from control id.
#define ON_NOTIFY(code, id, fn) \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), EMU_AFX_THUNK(t->fn(reinterpret_cast<NMHDR*>(l), r))},
// void fn(NMHDR*, LRESULT*): this control's own notification, seen before
// its parent; the parent then no longer sees it.
#define ON_NOTIFY_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, EMU_AFX_THUNK(t->fn(reinterpret_cast<NMHDR*>(l), r))},
// void fn(): this control's own command notification, before its parent.
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, EMU_AFX_THUNK(t->fn())},
// LRESULT fn(WPARAM, LPARAM): any message by number.
#define ON_MESSAGE(message, fn) {(UINT)(message), 0, 0, 0, EMU_AFX_THUNK(*r = t->fn(w, l))},
