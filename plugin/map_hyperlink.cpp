// The banner hyperlink: cursor, tooltip, hover capture and opening the link.
#include "plugin/map_hyperlink.h"

#include <string.h>

const char* const kLibraryMakerLink = "http://www.qevlibs.example/";

// The click arrives by reflection: a static control notifies its parent, and the framework hands
// STN_CLICKED back to the control, so no dialog needs a handler of its own for the link.
BEGIN_MESSAGE_MAP(CMapHyperLink, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnLinkClicked)
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

// AddTool and the later UpdateTipText calls must name the same window and id, or the new text
// would not reach the registered tool.
constexpr UINT kToolId = 1;
// A registry value read for the link holds at most this many bytes with its
// terminator.
constexpr size_t kRegistryValueBytes = 260;
// The class name and then the browser command share a buffer of this size.
constexpr size_t kCommandBytes = 528;

// Covers the result codes of ShellExecute and WinExec that are at most 32. Null means a code
// without a text here, such as 4, which ShowOpenError then reports by its number.
const char* OpenErrorText(int32_t code) {
  switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return nullptr;
  }
}

}  // namespace

CMapHyperLink::CMapHyperLink() : m_bHovering(FALSE), m_bVisited(FALSE), m_bAutoFit(TRUE), m_hCursor(nullptr) {}

CMapHyperLink::~CMapHyperLink() = default;

// Runs when the control is attached to its window. Setters called earlier have only stored their
// values, and this is where the stored address, tip text and cursor take effect.
void CMapHyperLink::PreSubclassWindow() {
  // Clicks on a static control are reported only with the notify style.
  ModifyStyle(0, SS_NOTIFY);
  LoadHandCursor();
  CRect client;
  GetClientRect(&client);
  m_tipCtrl.Create(this);
  // The address stands in only for an empty tip text; one set before the attachment is kept.
  if (m_strTipText.IsEmpty()) m_strTipText = m_strLinkAddress;
  m_tipCtrl.AddTool(this, m_strTipText, &client, kToolId);
  CStatic::PreSubclassWindow();
}

// The tooltip control learns of mouse movement only through the messages relayed here, before they
// are dispatched.
BOOL CMapHyperLink::PreTranslateMessage(MSG* message) {
  m_tipCtrl.RelayEvent(message);
  return CStatic::PreTranslateMessage(message);
}

void CMapHyperLink::SetLinkAddress(const CString& address) {
  m_strLinkAddress = address;
  // Without a window there is nothing to fit or update; the stored address is picked up by
  // PreSubclassWindow.
  if (GetSafeHwnd() == nullptr) return;
  FitWindowToClient();
  if (m_strTipText.IsEmpty()) m_strTipText = m_strLinkAddress;
  m_tipCtrl.UpdateTipText(m_strTipText, this, kToolId);
}

CString CMapHyperLink::GetLinkAddress() const { return m_strLinkAddress; }

void CMapHyperLink::SetToolTipText(const CString& text) {
  m_strTipText = text;
  if (GetSafeHwnd() == nullptr) return;
  FitWindowToClient();
  m_tipCtrl.UpdateTipText(m_strTipText, this, kToolId);
}

CString CMapHyperLink::GetToolTipText() const { return m_strTipText; }

void CMapHyperLink::SetVisitedState(BOOL visited) {
  m_bVisited = visited;
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

BOOL CMapHyperLink::GetVisitedState() const { return m_bVisited; }

void CMapHyperLink::SetLinkCursor(HCURSOR cursor) {
  m_hCursor = cursor;
  // Passing null brings back the hand cursor. The member is already null at this point, so the
  // early return in LoadHandCursor does not apply.
  if (m_hCursor == nullptr) LoadHandCursor();
}

HCURSOR CMapHyperLink::GetLinkCursor() const { return m_hCursor; }

void CMapHyperLink::SetAutoFit(BOOL auto_fit) {
  m_bAutoFit = auto_fit;
  // Switching the fit off leaves the window at its present size, since FitWindowToClient tests the
  // flag itself.
  if (GetSafeHwnd() != nullptr) FitWindowToClient();
}

BOOL CMapHyperLink::GetAutoFit() const { return m_bAutoFit; }

// The hand cursor is cursor resource 106 of the Windows help program.
void CMapHyperLink::LoadHandCursor() {
  // A cursor chosen through SetLinkCursor, or loaded before, is kept.
  if (m_hCursor != nullptr) return;
  char directory[MAX_PATH + 1] = {0};
  const UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
  // Zero means failure, and a length of MAX_PATH or more means that the directory did not fit the
  // buffer.
  if (length == 0 || length >= MAX_PATH) return;
  const CString program = CString(directory) + "\\winhlp32.exe";
  HMODULE module = LoadLibraryA(program);
  // Where the help program is absent the cursor stays null, and OnSetCursor then sets none.
  if (module == nullptr) return;
  HCURSOR cursor = LoadCursorA(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEA(106));
  // The copy is needed because a cursor loaded from the module must not be used once FreeLibrary
  // has unloaded it.
  if (cursor != nullptr) m_hCursor = CopyIcon(cursor);
  FreeLibrary(module);
}

BOOL CMapHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hCursor == nullptr) return FALSE;
  ::SetCursor(m_hCursor);
  // TRUE ends the handling of the message, so the default processing does not put the ordinary
  // arrow back.
  return TRUE;
}

void CMapHyperLink::OnMouseMove(UINT flags, CPoint point) {
  CStatic::OnMouseMove(flags, point);
  const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  // While hovering, the capture delivers moves from outside the control too, which is how leaving
  // is noticed. In a client area 200 wide, a point at x = 210 ends the hover and releases the
  // capture.
  if (m_bHovering) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      m_bHovering = FALSE;
      ReleaseCapture();
      RedrawWindow(nullptr, nullptr, redraw);
    }
    return;
  }
  m_bHovering = TRUE;
  RedrawWindow(nullptr, nullptr, redraw);
  SetCapture();
}

// Fits the window to its client area, keeping the edge or centre that the
// picture's alignment style names.
void CMapHyperLink::FitWindowToClient() {
  if (GetSafeHwnd() == nullptr || !m_bAutoFit) return;
  CRect window;
  GetWindowRect(&window);
  // GetWindowRect gives screen coordinates, but SetWindowPos places a child window in its parent's
  // client coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
  CRect client;
  GetClientRect(&client);
  const DWORD style = GetStyle();
  // With a window 40 high and a client area 36 high, the centred case takes 2 from top and bottom;
  // the other case keeps the top edge and moves only the bottom.
  if ((style & SS_CENTERIMAGE) != 0)
    window.DeflateRect(0, (window.Height() - client.Height()) / 2);
  else
    window.bottom = window.top + client.Height();
  if ((style & SS_CENTER) != 0)
    window.DeflateRect((window.Width() - client.Width()) / 2, 0);
  else if ((style & SS_RIGHT) != 0)
    window.left = window.right - client.Width();
  else
    window.right = window.left + client.Width();
  SetWindowPos(nullptr, window.left, window.top, window.Width(), window.Height(), SWP_NOZORDER);
}

void CMapHyperLink::OnLinkClicked() {
  const UINT_PTR result = OpenLink(m_strLinkAddress, SW_SHOW);
  // The visited state follows the latest click, so a failed opening clears it again.
  m_bVisited = result > 32;
  if (m_bVisited) {
    SetVisitedState(TRUE);
  } else {
    MessageBeep(MB_ICONEXCLAMATION);
    ShowOpenError(static_cast<int32_t>(result));
  }
}

// Tries the shell first, then starts the registered browser directly. Whenever the browser lookup
// fails, the shell's own result is returned, so the user is told why the first attempt failed.
UINT_PTR CMapHyperLink::OpenLink(const CString& target, int32_t show) {
  const UINT_PTR shell = reinterpret_cast<UINT_PTR>(ShellExecuteA(nullptr, "open", target, nullptr, nullptr, show));
  if (static_cast<uint32_t>(shell) > 32) return shell;

  // The browser registered for web pages: the class of ".htm", then the
  // command line of its "open" verb.
  char key[kCommandBytes] = {0};
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT, ".htm", key, sizeof key) != 0) return shell;
  static const char kOpenCommand[] = "\\shell\\open\\command";
  // sizeof kOpenCommand counts the terminator: the suffix takes 20 bytes, so a class name of up to
  // 508 characters would pass.
  if (strlen(key) + sizeof kOpenCommand > sizeof key) return shell;
  strcat(key, kOpenCommand);
  char command_text[kCommandBytes] = {0};
  if (ReadRegistryDefault(HKEY_CLASSES_ROOT, key, command_text, sizeof command_text) != 0) return shell;

  CString command(command_text);
  // The quoted form is searched first so that its opening quote is cut off as well. A command of
  // browser.exe "%1" becomes browser.exe followed by the target; whatever followed the placeholder
  // is dropped. Without a placeholder the target is appended to the whole command.
  int32_t placeholder = command.Find("\"%1\"");
  if (placeholder < 0) placeholder = command.Find("%1");
  if (placeholder >= 0) command = command.Left(placeholder);
  command += " ";
  command += target;
  // The command line is built in the same fixed buffer as its parts; one
  // that would not fit counts as a failed lookup.
  if (static_cast<size_t>(command.GetLength()) >= kCommandBytes) return shell;
  // WinExec also reports success by a value above 32, so OnLinkClicked can judge both ways alike.
  return WinExec(command, static_cast<UINT>(show));
}

void CMapHyperLink::ShowOpenError(int32_t code) {
  CString text;
  if (const char* known = OpenErrorText(code))
    text = known;
  else
    text.Format("Unknown Error (%d) occurred.", code);
  AfxMessageBox(CString("Unable to open hyperlink:\n\n") + text, MB_ICONEXCLAMATION);
}

LONG CMapHyperLink::ReadRegistryDefault(HKEY root, const char* sub_key, char* out, size_t out_size) {
  if (out_size == 0) return ERROR_INVALID_PARAMETER;
  // Emptied before anything can fail, so each later error return leaves an empty string. As
  // sub_key is read only afterwards, out must not be the same buffer; OpenLink therefore reads the
  // command into a second one.
  out[0] = '\0';
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(root, sub_key, 0, KEY_QUERY_VALUE, &key);
  if (status != ERROR_SUCCESS) return status;
  char value[kRegistryValueBytes] = {0};
  DWORD type = REG_NONE;
  DWORD size = sizeof value;
  status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  // Closed before the status is tested, so no return after a successful open leaves the key open.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_FILE_NOT_FOUND;
  // The value must fit with its terminator, in the value buffer and in out.
  const size_t length = strnlen(value, sizeof value);
  // Registry strings may be stored without a terminator. A value that fills all 260 bytes without
  // one gives a length of 260 and is refused; 259 characters is the longest accepted, if out has
  // room.
  if (length >= sizeof value || length >= out_size) return ERROR_MORE_DATA;
  memcpy(out, value, length + 1);
  return ERROR_SUCCESS;
}
