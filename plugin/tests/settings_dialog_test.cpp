// The application object and the settings dialog.
#include <gtest/gtest.h>

#include <string>

#include "emu/afx/afx.h"
#include "emu/afx/afx_script.h"
#include "plugin/map_hyperlink.h"
#include "plugin/plugin_app.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"
#include "plugin/setting_dlg.h"
#include "plugin/tests/plugin_test_env.h"

namespace {

using AppTest = PluginTest;

TEST_F(AppTest, InitInstanceRegisteredEveryCommonControlClass) {
  // The framework attached this program as the module at load; run the
  // application's start again to see what it hands the common controls.
  emu_ui_reset_common_controls();
  EXPECT_TRUE(g_pluginApp.InitInstance());
  DWORD size = 0, classes = 0;
  // The emulator hands back what InitInstance registered since the reset; without a record there
  // is nothing to compare, so the test stops here.
  ASSERT_TRUE(emu_ui_common_controls(&size, &classes));
  EXPECT_EQ(size, 8u);
  // 0xFF has the lowest eight class bits set, so a single class left out would change the value.
  EXPECT_EQ(classes, 0xFFu);
  EXPECT_EQ(AfxGetApp(), &g_pluginApp);
  EXPECT_TRUE(g_libraryRoot.IsEmpty());
}

using SettingsDialogTest = PluginTest;

TEST_F(SettingsDialogTest, OpensCentredWithItsCaptionAndBanner) {
  CString caption, link;
  CRect rect;
  // The dialog's window exists only while DoModal runs, so the script copies what it needs into
  // locals and the checks follow afterwards.
  emuafx::QueueScript(emuafx::Script().Run([&](CDialog& d) {
    d.GetWindowText(caption);
    d.GetWindowRect(&rect);
    // The permanent handle map yields the C++ object attached to the banner. A temporary CWnd
    // wrapper would fail the cast.
    link = dynamic_cast<CMapHyperLink*>(CWnd::FromHandlePermanent(d.GetDlgItem(kIdBanner)->GetSafeHwnd()))
               ->GetLinkAddress();
  }));
  CSettingDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_STREQ(caption, kCaptionSettings);
  EXPECT_STREQ(link, kLibraryMakerLink);
  // Each half is rounded down by itself. With a screen 1024 wide and a dialog 301 wide, left is
  // 512 - 150 = 362, whereas (1024 - 301) / 2 would give 361.
  EXPECT_EQ(rect.left, GetSystemMetrics(SM_CXSCREEN) / 2 - rect.Width() / 2);
  EXPECT_EQ(rect.top, GetSystemMetrics(SM_CYSCREEN) / 2 - rect.Height() / 2);
}

TEST_F(SettingsDialogTest, OnlyTheClosingButtonsDoAnything) {
  const struct {
    emuafx::Script script;
    INT_PTR result;
  } cases[] = {
      {emuafx::Script().Press(kIdChooseLibraryPath).Check(kIdShowToolMenu).Type(kIdLibraryPathEdit, "x").Press(IDOK),
       IDOK},
      {emuafx::Script().Press(IDCANCEL), IDCANCEL},
      {emuafx::Script().Enter(), IDOK},
      {emuafx::Script().Escape(), IDCANCEL},
  };
  for (const auto& c : cases) {
    // The emulator starts afresh for each case, so the zero counts below speak of this dialog
    // alone.
    emuafx::Reset();
    emuafx::QueueScript(c.script);
    CSettingDlg dialog;
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
    EXPECT_EQ(emuafx::LogCountPrefix("shell.execute"), 0u);
  }
}

TEST_F(SettingsDialogTest, RunSettingsDialogRunsItModallyAndMayBeMoved) {
  emuafx::QueueScript(emuafx::Script().Move(40, 30).Enter());
  RunSettingsDialog();  // without a host both window calls find nothing; the dialog still runs
  // The dialog's result is read from the log, where 1 is IDOK, the outcome of Enter.
  EXPECT_EQ(emuafx::LogCount("dialog.end 3012 result=1"), 1u);
}

}  // namespace
