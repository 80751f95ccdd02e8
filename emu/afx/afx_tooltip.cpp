// CToolTipCtrl: tools (an area of a window with a text) kept in the tooltip
// window's record; relayed mouse messages show and hide the tips.
#include <inttypes.h>

#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_window_internal.h"

using namespace emuafx::detail;

// Keeps the tools of a tooltip window on its Window record, which each method looks up again from
// m_hWnd; without such a record the methods report failure or do nothing. Create makes the record,
// AddTool and UpdateTipText fill its tools, and RelayEvent turns mouse messages into the index
// shown_tool. Showing and hiding a tip here means changing that index and writing a log line.
// ToolTipText reads the same records without needing the control object.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CToolTipCtrl, CWnd)
END_MESSAGE_MAP()

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() = default;

namespace {

// Gives null for a window of another kind as well as for an unknown handle, so callers need one
// test before using the tools.
Window* tooltip_of(HWND handle) {
  Window* w = Find(handle);
  return w != nullptr && w->kind == Kind::kToolTip ? w : nullptr;
}

// A tool is identified by window and id together. The result points into tip->tools, so use it
// before the list changes.
Tool* find_tool(Window* tip, HWND window, UINT_PTR id) {
  for (Tool& t : tip->tools)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

// The text is copied into the returned std::string before buf goes out of scope.
std::string quoted(const std::string& text) {
  char buf[1024];
  return emu_ui_quote(text.c_str(), buf, sizeof buf);
}

void log_tool(const char* what, const Tool& t) {
  // A tool can outlast its window, and is then logged as "gone".
  Window* w = Find(t.window);
  emu_ui_logf("tooltip.%s %s id=%" PRIu64 " %s", what, w != nullptr ? Label(w).c_str() : "gone",
              static_cast<uint64_t>(t.id), quoted(t.text).c_str());
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  // A control that already has a window refuses a second one.
  if (m_hWnd != nullptr) return FALSE;
  Window* owner = parent != nullptr ? Find(parent->m_hWnd) : nullptr;
  Window* w = CreateRecord(Kind::kToolTip, "tooltips_class32", WS_POPUP | style, "", RECT{}, owner, 0);
  Bind(w, this);
  return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR id) {
  Window* tip = tooltip_of(m_hWnd);
  if (tip == nullptr || wnd == nullptr || Find(wnd->m_hWnd) == nullptr) return FALSE;
  // A null rect sets the last field, whole_client, and RelayEvent then measures the client area at
  // each move instead of using a stored size.
  Tool tool{wnd->m_hWnd, id, text != nullptr ? text : "", rect != nullptr ? *rect : RECT{}, rect == nullptr};
  // Overwriting in place keeps the tool's index, so shown_tool still refers to the same tool.
  if (Tool* existing = find_tool(tip, wnd->m_hWnd, id))
    *existing = tool;
  else
    tip->tools.push_back(tool);
  log_tool("add", tool);
  return TRUE;
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
  Window* tip = tooltip_of(m_hWnd);
  Tool* tool = tip != nullptr && wnd != nullptr ? find_tool(tip, wnd->m_hWnd, id) : nullptr;
  if (tool == nullptr) return;
  tool->text = text != nullptr ? text : "";
  log_tool("text", *tool);
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR id) const {
  Window* tip = tooltip_of(m_hWnd);
  Tool* tool = tip != nullptr && wnd != nullptr ? find_tool(tip, wnd->m_hWnd, id) : nullptr;
  // An unknown tool clears text, so the caller is not left with an old value.
  text = tool != nullptr ? tool->text.c_str() : "";
}

int CToolTipCtrl::GetToolCount() const {
  Window* tip = tooltip_of(m_hWnd);
  return tip != nullptr ? static_cast<int>(tip->tools.size()) : 0;
}

void CToolTipCtrl::RelayEvent(LPMSG message) {
  Window* tip = tooltip_of(m_hWnd);
  if (tip == nullptr || message == nullptr) return;
  if (message->message != WM_MOUSEMOVE && message->message != WM_LBUTTONDOWN && message->message != WM_LBUTTONUP &&
      message->message != WM_LBUTTONDBLCLK)
    return;
  // -1 stands for no tool; the button messages leave it so.
  int over = -1;
  // A click hides the tip, as a mouse move off every tool does.
  if (message->message == WM_MOUSEMOVE) {
    POINT p{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    // The search ends at the first hit, so of two overlapping tools the one earlier in the list
    // wins.
    for (size_t i = 0; i < tip->tools.size() && over < 0; ++i) {
      const Tool& t = tip->tools[i];
      Window* w = Find(t.window);
      if (t.window != message->hwnd || w == nullptr) continue;
      RECT r = t.whole_client ? RECT{0, 0, ClientWidth(w), ClientHeight(w)} : t.rect;
      // Right and bottom are exclusive: with left 0 and right 10, x = 9 hits and x = 10 does not.
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) over = static_cast<int>(i);
    }
  }
  // Moves within one tool log nothing. Going from tool 0 to tool 1 logs the hide of 0, then the
  // show of 1.
  if (over == tip->shown_tool) return;
  // The index was stored by an earlier call, so it is checked against the present list before use.
  if (tip->shown_tool >= 0 && tip->shown_tool < static_cast<int>(tip->tools.size()))
    log_tool("hide", tip->tools[tip->shown_tool]);
  tip->shown_tool = over;
  if (over >= 0) log_tool("show", tip->tools[over]);
}

namespace emuafx {

// Searches the tooltip windows in AllWindows order and takes the first match. text may be null to
// ask just whether the tool exists, and is left unchanged when the result is false.
bool ToolTipText(HWND window, UINT_PTR tool_id, CString* text) {
  for (detail::Window* w : detail::AllWindows()) {
    if (w->kind != detail::Kind::kToolTip) continue;
    for (const detail::Tool& t : w->tools) {
      if (t.window == window && t.id == tool_id) {
        if (text != nullptr) *text = t.text.c_str();
        return true;
      }
    }
  }
  return false;
}

}  // namespace emuafx
