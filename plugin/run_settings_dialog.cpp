// The settings dialog, run from the plug-in's module state.
#include "plugin/plugin_app.h"
#include "plugin/setting_dlg.h"

extern "C" void RunSettingsDialog(void) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSettingDlg dialog;
  dialog.DoModal();
  ActivateCurrentWindow();
}
