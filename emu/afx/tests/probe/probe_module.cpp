// A second module for the framework's tests, loaded with dlopen: its own
// static emu/win32 and module state, an application object, one dialog of
// its own, and entry points that call the user-interface functions from
// code outside the test program.
#include <stdint.h>

#include "emu/afx/afx.h"
#include "emu/win32/process/library.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    return TRUE;
  }
  int ExitInstance() override {
    emu_ui_log("probe.exit");
    return CWinApp::ExitInstance();
  }
};

// Where a plug-in's own statics go: after the module state, before the
// attach.
ProbeApp g_app __attribute__((init_priority(1000)));

const AfxDialogItem kItems[] = {{IDOK, "Button", BS_DEFPUSHBUTTON, "OK", 10, 10, 50, 14}};
const AfxDialogTemplate kDialogs[] = {
    {100, "probe", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 80, 40, "MS Shell Dlg", 8, kItems, 1}};
const AfxResourceTable kResources = {kDialogs, 1, nullptr, 0, nullptr, 0};
AFX_REGISTER_RESOURCES(kResources);

}  // namespace

PROBE_EXPORT int probe_shell_execute(const char* file) {
  return static_cast<int>(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file, nullptr, nullptr, SW_SHOW)));
}

PROBE_EXPORT int probe_message_box(const char* text) { return MessageBoxA(nullptr, text, "probe", MB_YESNO); }

PROBE_EXPORT const char* probe_app_name() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxGetApp() != nullptr ? AfxGetApp()->m_pszAppName : nullptr;
}

// Runs the module's own dialog 100 under its own module state.
PROBE_EXPORT int probe_run_dialog() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return static_cast<int>(CDialog(100).DoModal());
}

// Loads cursor 106 of a resource file through this module's LoadLibraryA;
// 1 when a copy of it was made (and destroyed again).
PROBE_EXPORT int probe_load_cursor(const char* file) {
  HMODULE module = LoadLibraryA(file);
  if (module == nullptr) return 0;
  HCURSOR copy = CopyIcon(LoadCursorA(module, MAKEINTRESOURCE(106)));
  FreeLibrary(module);
  if (copy == nullptr) return 0;
  DestroyIcon(copy);
  return 1;
}
