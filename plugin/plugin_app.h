// The plug-in's application object, the parts library's root folder and the
// shared window operations that every dialog runs.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"

// The application object of the module. Constructed with a null name, so the
// framework names it, and its profile, after the module file.
class CQEVApp : public CWinApp {
 public:
  CQEVApp();
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CQEVApp g_pluginApp;

// Root folder of the parts library, without a trailing backslash; empty
// until PluginInitialize sets it.
extern CString g_libraryRoot;

extern "C" {
// Activates the host's current window; run after every modal dialog.
int32_t ActivateCurrentWindow(void);
// Redraws the host's current window; run after a dialog has been moved.
int32_t RefreshCurrentWindow(void);
// Runs the settings dialog modally, then activates the host's window.
void RunSettingsDialog(void);
}
