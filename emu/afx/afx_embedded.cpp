// Embedded controls: creation by class id (the viewer is the only control
// known) and dispatch calls through InvokeHelper. Embedding needs the
// module's AfxEnableControlContainer, as a container must be enabled
// before it can hold controls.
#include <stdarg.h>
#include <strings.h>

#include <string>
#include <vector>

#include "emu/afx/afx_app.h"
#include "emu/afx/afx_window_internal.h"
#include "emu/win32/text/codepage.h"

using namespace emuafx::detail;

namespace emuafx::detail {

// Creates viewer controls for CWnd objects and forwards dispatch calls to them. CreateControl goes
// through CreateEmbeddedControl, which checks the class id and the module's container flag, makes
// the window record and loads the viewer's state; the record is then bound to the CWnd.
// InvokeHelper finds that record again through m_hWnd, reads its variadic arguments as param_info
// describes, widens the single string it accepts and hands it to the viewer. Failures are logged;
// creation also reports them as FALSE.
Window* CreateEmbeddedControl(const char* class_id, DWORD style, const char* text, const RECT& rect, Window* parent,
                              int id, const BYTE* init_data, UINT init_size, std::string* error) {
  if (class_id == nullptr || strcasecmp(class_id, emuviewer::kViewerClassId) != 0) {
    *error = std::string("unknown control class ") + (class_id != nullptr ? class_id : "(null)");
    return nullptr;
  }
  if (!AfxGetModuleState()->m_bControlContainer) {
    *error = std::string("control ") + class_id + " needs AfxEnableControlContainer";
    return nullptr;
  }
  // Both refusals come before this line, so a refused creation leaves no window record behind.
  Window* w = CreateRecord(Kind::kViewer, class_id, style, text, rect, parent, id);
  w->viewer = std::make_unique<emuviewer::ViewerControl>();
  w->viewer->LoadState(init_data, init_size);
  emu_ui_logf("viewer.create %s state=%u", Label(w).c_str(), init_data != nullptr ? init_size : 0u);
  return w;
}

}  // namespace emuafx::detail

BOOL CWnd::CreateControl(const char* class_id, const char* window_name, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id, CFile*, BOOL, BSTR) {
  // An object that already holds a window is refused, so its handle is not overwritten.
  if (m_hWnd != nullptr) return FALSE;
  Window* parent_record = parent != nullptr ? Find(parent->m_hWnd) : nullptr;
  std::string error;
  Window* w = CreateEmbeddedControl(class_id, style, window_name, rect, parent_record, static_cast<int>(id), nullptr, 0,
                                    &error);
  if (w == nullptr) {
    emu_ui_logf("error create control: %s", error.c_str());
    return FALSE;
  }
  Bind(w, this);
  MarkInvalid(w);
  PreSubclassWindow();
  return TRUE;
}

namespace {

std::u16string widen(const char* text) {
  if (text == nullptr || text[0] == '\0') return std::u16string();
  // The length -1 makes the conversion include the terminator: "abc" gives 4 units, and the resize
  // below cuts the string back to 3.
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return std::u16string();
  std::u16string wide(static_cast<size_t>(units), u'\0');
  units = MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  wide.resize(units > 0 ? static_cast<size_t>(units - 1) : 0);
  return wide;
}

}  // namespace

void CWnd::InvokeHelper(DISPID dispatch_id, WORD flags, VARTYPE return_type, void* return_value, const BYTE* param_info,
                        ...) {
  Window* w = Find(m_hWnd);
  if (w == nullptr || w->viewer == nullptr) {
    emu_ui_logf("error invoke %d: not an embedded control", dispatch_id);
    return;
  }
  // Only string parameters are passed on; the viewer's methods take one.
  std::vector<std::string> strings;
  va_list args;
  va_start(args, param_info);
  bool supported = true;
  // param_info is a list of type bytes ended by 0; null stands for no parameters, which the size
  // check below then refuses.
  for (const BYTE* p = param_info; p != nullptr && *p != 0; ++p) {
    if (*p == VT_BSTR) {
      const char* s = va_arg(args, const char*);
      strings.emplace_back(s != nullptr ? s : "");
    } else if (*p == VT_I4) {
      (void)va_arg(args, int);
      // The int is fetched only to step past it; the call is still refused.
      supported = false;
    } else {
      // The width of an argument of another type is not known here, so later arguments could not
      // be read correctly and the scan stops.
      supported = false;
      break;
    }
  }
  va_end(args);
  // Nothing is written to return_value, so a call that expects a result is refused.
  if (return_value != nullptr && return_type != VT_EMPTY) supported = false;
  if ((flags & DISPATCH_METHOD) == 0 || !supported || strings.size() != 1) {
    emu_ui_logf("error invoke %s %d: unsupported call", Label(w).c_str(), dispatch_id);
    return;
  }
  std::u16string path = widen(strings[0].c_str());
  char quoted[2048];
  emu_ui_quote(strings[0].c_str(), quoted, sizeof quoted);
  if (!w->viewer->Invoke(dispatch_id, path.c_str())) {
    emu_ui_logf("error invoke %s %d: no such method %s", Label(w).c_str(), dispatch_id, quoted);
    return;
  }
  emu_ui_logf("viewer.show %s %s", Label(w).c_str(), quoted);
}
