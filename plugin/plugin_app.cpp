// The application object and the library root: the plug-in's two statics,
// constructed after the framework's module state and before the toolkit's
// statics, and destroyed in reverse.
#include "plugin/plugin_app.h"

#include "runtime/memory/setup/static_setup.h"

BEGIN_MESSAGE_MAP(CQEVApp, CWinApp)
END_MESSAGE_MAP()

CQEVApp::CQEVApp() : CWinApp(nullptr) {}

BOOL CQEVApp::InitInstance() {
  // Every common-control class: list view, tree view, bar, tab, up-down,
  // progress, hot-key and animation.
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof controls;
  controls.dwICC = 0xFF;
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  AfxEnableControlContainer();
  return TRUE;
}

CString g_libraryRoot __attribute__((init_priority(QEV_INIT_PRIORITY_PLUGIN)));
CQEVApp g_pluginApp __attribute__((init_priority(QEV_INIT_PRIORITY_PLUGIN)));
