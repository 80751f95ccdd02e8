// The banner hyperlink in the settings dialog: tooltip, hand cursor, hover
// capture, opening the link through the shell or the browser registered for
// web pages, and the failure messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "emu/afx/afx.h"
#include "emu/afx/afx_script.h"
#include "emu/win32/registry/registry.h"
#include "plugin/map_hyperlink.h"
#include "plugin/plugin_texts.h"
#include "plugin/resource_ids.h"
#include "plugin/setting_dlg.h"
#include "plugin/tests/plugin_test_env.h"

namespace {

// Runs the settings dialog under scripted input and judges the banner link by the emulator's log,
// its redraw counts and the control's own state. A test prepares the registry, cursor or shell
// answer first, because the click or hover happens while RunDialog is still inside DoModal.
// Callbacks in the script reach the control through Banner and copy its state to locals, which are
// checked once the dialog has closed. Where a browser is started, WaitForRecord reads back the
// arguments that the program received. Banner dereferences the result of its cast, so it may be
// called only while a dialog with that control is open.
CMapHyperLink& Banner(CDialog& dialog) {
  return *dynamic_cast<CMapHyperLink*>(CWnd::FromHandlePermanent(dialog.GetDlgItem(kIdBanner)->GetSafeHwnd()));
}

// The size passed on is in bytes and counts the terminating zero: "qevtest.htmlfile" has 16
// letters, so 17 units and 34 bytes. The ASSERT leaves only this helper; the calling test goes on.
void SetClassesDefault(const char* key, const char* value) {
  const size_t units = strlen(value) + 1;
  std::u16string wide(value, value + units);  // ASCII only
  ASSERT_EQ(emu_registry_set_value(HKEY_CLASSES_ROOT, key, "", REG_SZ, wide.data(), static_cast<DWORD>(units * 2)), 0);
}

// Reads the file the started program writes, waiting for it a bounded time.
std::vector<std::string> WaitForRecord(const std::string& file) {
  // At most 500 waits of 10 ms, about five seconds. If the file never appears, the result is an
  // empty list, so the caller's comparison fails instead of the test hanging.
  for (int i = 0; i < 500 && access(file.c_str(), F_OK) != 0; ++i) {
    const timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HyperlinkTest : public PluginTest {
 protected:
  // Runs the settings dialog with the steps, then closes it.
  void RunDialog(emuafx::Script script) {
    // The script has to be queued before DoModal, which returns only when the dialog is closed.
    // Afterwards the controls are gone, so what a test wants to know of them must be copied out by
    // a Run step.
    emuafx::QueueScript(std::move(script));
    CSettingDlg dialog;
    dialog.DoModal();
  }
};

TEST_F(HyperlinkTest, TooltipShowsTheWelcomeText) {
  CString tip;
  CString link;
  RunDialog(emuafx::Script().Run([&](CDialog& d) {
    // A failed ASSERT here returns from the lambda only; link then stays empty and the comparisons
    // below fail as well.
    ASSERT_TRUE(emuafx::ToolTipText(d.GetDlgItem(kIdBanner)->GetSafeHwnd(), 1, &tip));
    link = Banner(d).GetLinkAddress();
  }));
  EXPECT_STREQ(tip, kTextBannerTip);
  EXPECT_STREQ(link, kLibraryMakerLink);
}

// Redraws are compared with the count taken before the first hover, so painting done while the
// dialog opens does not matter. A redraw by the second hover would make the final difference 2
// instead of 1.
TEST_F(HyperlinkTest, HoverCapturesAndLeavingReleasesWithOneRedrawEach) {
  emuafx::RedrawStats before, over, after;
  RunDialog(emuafx::Script()
                .Run([&](CDialog& d) { before = emuafx::GetRedrawStats(d.GetDlgItem(kIdBanner)->GetSafeHwnd()); })
                .Hover(kIdBanner)
                .Run([&](CDialog& d) {
                  over = emuafx::GetRedrawStats(d.GetDlgItem(kIdBanner)->GetSafeHwnd());
                  EXPECT_EQ(CWnd::GetCapture(), d.GetDlgItem(kIdBanner));
                })
                .Hover(kIdBanner)  // moving inside changes nothing
                .Leave(kIdBanner)
                .Run([&](CDialog& d) {
                  after = emuafx::GetRedrawStats(d.GetDlgItem(kIdBanner)->GetSafeHwnd());
                  EXPECT_EQ(CWnd::GetCapture(), nullptr);
                }));
  EXPECT_EQ(over.redraws, before.redraws + 1);
  EXPECT_EQ(after.redraws, over.redraws + 1);
  // These counts cover the whole run, so they also show that the second hover did not capture the
  // mouse again.
  EXPECT_EQ(emuafx::LogCountPrefix("capture.set 3005"), 1u);
  EXPECT_EQ(emuafx::LogCountPrefix("capture.release 3005"), 1u);
}

TEST_F(HyperlinkTest, HandCursorComesFromTheHelpProgramWhenItHasOne) {
  // The resource must be registered before the dialog runs, since the link looks for its cursor
  // during that run.
  emu_ui_register_cursor_resource("C:\\WINDOWS\\winhlp32.exe", 106);
  HCURSOR cursor = nullptr;
  RunDialog(emuafx::Script().Hover(kIdBanner).Run([&](CDialog& d) { cursor = Banner(d).GetLinkCursor(); }));
  EXPECT_NE(cursor, nullptr);
  EXPECT_EQ(emuafx::LogCountPrefix("cursor.set"), 1u);
  EXPECT_EQ(emu_ui_open_resource_files(), 0u);  // the library was freed again

  // Clears the log too, so the count of "cursor.set" below starts again from zero instead of
  // keeping the 1 of the first run.
  emuafx::Reset();  // no cursor resource: the default cursor stays
  RunDialog(emuafx::Script().Hover(kIdBanner).Run([&](CDialog& d) { cursor = Banner(d).GetLinkCursor(); }));
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(emuafx::LogCountPrefix("cursor.set"), 0u);
}

TEST_F(HyperlinkTest, ShellSuccessMarksTheLinkVisited) {
  BOOL visited = FALSE;
  // ShellExecute reports success with a value above 32, so 42 counts as opened. The test registers
  // no browser, which leaves the shell's answer alone to mark the link visited.
  RunDialog(emuafx::Script().ShellResult(42).Click(kIdBanner).Run(
      [&](CDialog& d) { visited = Banner(d).GetVisitedState(); }));
  EXPECT_TRUE(visited);
  EXPECT_EQ(emuafx::LogCountPrefix("shell.execute"), 1u);
  EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
  EXPECT_EQ(emuafx::LogCountPrefix("beep"), 0u);
}

TEST_F(HyperlinkTest, ShellFailureFallsBackToTheBrowserOfWebPages) {
  // The link has to arrive as one argument whether the placeholder is quoted, bare or absent; with
  // no placeholder it is appended after "--open".
  const struct {
    const char* command_tail;  // after the program
  } cases[] = {{" \"%1\""}, {" %1"}, {""}};
  for (const auto& c : cases) {
    emu_registry_clear();
    const std::string record = PluginEnvironment::root() + "/argv.txt";
    // A record left by the previous case would end the wait at once and be taken for this case's
    // result.
    unlink(record.c_str());
    // The started program inherits the environment and learns from this variable where to write
    // its arguments.
    setenv("QEV_RECORD_FILE", record.c_str(), 1);
    SetClassesDefault(".htm", "qevtest.htmlfile");
    const std::string command = std::string("\"") + QEV_ARGV_RECORDER + "\" --open" + c.command_tail;
    SetClassesDefault("qevtest.htmlfile\\shell\\open\\command", command.c_str());
    BOOL visited = FALSE;
    RunDialog(emuafx::Script().Click(kIdBanner).Run([&](CDialog& d) { visited = Banner(d).GetVisitedState(); }));
    EXPECT_TRUE(visited) << c.command_tail;
    EXPECT_EQ(WaitForRecord(record), (std::vector<std::string>{"--open", kLibraryMakerLink})) << c.command_tail;
    EXPECT_EQ(emuafx::LogCountPrefix("msgbox"), 0u);
  }
  // The variable belongs to the whole process, so it is removed before other tests start programs.
  unsetenv("QEV_RECORD_FILE");
}

TEST_F(HyperlinkTest, FailedLookupShowsTheShellsErrorWithABeep) {
  // No class for ".htm": the shell's 31 is reported.
  RunDialog(emuafx::Script().Click(kIdBanner));
  const auto boxes = emuafx::LogMatching("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  // The log writes a line break as a backslash and an n, hence the doubled backslashes in the
  // expected text.
  EXPECT_NE(boxes[0].find("\"Unable to open hyperlink:\\n\\nThere is no application associated\\nwith the given "
                          "filename extension.\""),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("flags=0x00000030"), std::string::npos) << boxes[0];
  EXPECT_EQ(emuafx::LogMatching("beep"), (std::vector<std::string>{"beep 0x00000030"}));
}

TEST_F(HyperlinkTest, BrowserThatCannotStartShowsItsOwnResultWithABeep) {
  SetClassesDefault(".htm", "qevtest.htmlfile");
  const std::string command = "\"" + PluginEnvironment::root() + "/no_such_browser\" \"%1\"";
  SetClassesDefault("qevtest.htmlfile\\shell\\open\\command", command.c_str());
  // Starts as TRUE so that the FALSE expected below can only come from the callback having read
  // the control.
  BOOL visited = TRUE;
  RunDialog(emuafx::Script().Click(kIdBanner).Run([&](CDialog& d) { visited = Banner(d).GetVisitedState(); }));
  EXPECT_FALSE(visited);
  const auto boxes = emuafx::LogMatching("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  // This is the text of code 2, from trying to start the browser, and not the missing association
  // that the shell reported first.
  EXPECT_NE(boxes[0].find("Unable to open hyperlink:\\n\\nThe specified file was not found."), std::string::npos)
      << boxes[0];
  EXPECT_EQ(emuafx::LogCountPrefix("beep 0x00000030"), 1u);
}

TEST_F(HyperlinkTest, OverlongClassOrCommandIsAFailedLookupNeverAnOverrun) {
  const struct {
    std::string cls;
    std::string command;  // empty: no command key
  } cases[] = {
      {std::string(300, 'c'), ""},                  // the class name is over its buffer
      {"qevtest.htmlfile", std::string(300, 'p')},  // the command is
  };
  for (const auto& c : cases) {
    // Each case expects exactly one message box, so the log of the case before must go.
    emuafx::Reset();
    emu_registry_clear();
    SetClassesDefault(".htm", c.cls.c_str());
    if (!c.command.empty()) SetClassesDefault((c.cls + "\\shell\\open\\command").c_str(), c.command.c_str());
    RunDialog(emuafx::Script().Click(kIdBanner));
    const auto boxes = emuafx::LogMatching("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << c.cls.size();
    EXPECT_NE(boxes[0].find("There is no application associated"), std::string::npos) << boxes[0];
  }
}

TEST_F(HyperlinkTest, EachResultCodeHasItsText) {
  // The last two rows lie outside the known codes, one above and one below, and must show the
  // number itself.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "The operating system is out\\nof memory or resources."},
      {2, "The specified file was not found."},
      {11, "The .EXE file is invalid\\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {30, "The DDE transaction could not\\nbe completed because other DDE transactions\\nwere being processed."},
      {32, "The specified dynamic-link library was not found."},
      {33, "Unknown Error (33) occurred."},
      {-5, "Unknown Error (-5) occurred."},
  };
  RunDialog(emuafx::Script().Run([&](CDialog& d) {
    for (const auto& c : cases) Banner(d).ShowOpenError(c.code);
  }));
  const auto boxes = emuafx::LogMatching("msgbox");
  // Must hold before the loop, which uses the index of a box to pick its case; the boxes come in
  // the order of the calls.
  ASSERT_EQ(boxes.size(), std::size(cases));
  for (size_t i = 0; i < boxes.size(); ++i)
    EXPECT_NE(boxes[i].find(std::string("Unable to open hyperlink:\\n\\n") + cases[i].text), std::string::npos)
        << boxes[i];
}

TEST_F(HyperlinkTest, RegistryDefaultMustBeAStringThatFits) {
  // 259 letters and the terminator make 260 units, the most that is accepted; one letter more must
  // fail.
  const std::u16string fits(259, u'a');
  const std::u16string too_long(260, u'a');
  const DWORD number = 7;
  ASSERT_EQ(emu_registry_set_value(HKEY_CLASSES_ROOT, "fits", "", REG_SZ, fits.c_str(),
                                   static_cast<DWORD>((fits.size() + 1) * 2)),
            0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CLASSES_ROOT, "long", "", REG_SZ, too_long.c_str(),
                                   static_cast<DWORD>((too_long.size() + 1) * 2)),
            0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CLASSES_ROOT, "number", "", REG_DWORD, &number, sizeof number), 0);
  // The key exists but holds only a named value, which must not be taken for its default.
  ASSERT_EQ(emu_registry_set_value(HKEY_CLASSES_ROOT, "nodefault", "other", REG_DWORD, &number, sizeof number), 0);
  const struct {
    const char* key;
    bool ok;
  } cases[] = {{"fits", true}, {"long", false}, {"number", false}, {"nodefault", false}, {"missing", false}};
  for (const auto& c : cases) {
    char out[528];
    // Filled with letters so that a length of 0 after a failure proves the function itself wrote
    // the empty string.
    memset(out, 'z', sizeof out);
    const LONG status = CMapHyperLink::ReadRegistryDefault(HKEY_CLASSES_ROOT, c.key, out, sizeof out);
    EXPECT_EQ(status == ERROR_SUCCESS, c.ok) << c.key;
    EXPECT_EQ(strlen(out), c.ok ? 259u : 0u) << c.key;
  }
  // The same value that fits above fails for a 10-byte buffer, and the result is empty rather than
  // cut short.
  char small[10];
  EXPECT_NE(CMapHyperLink::ReadRegistryDefault(HKEY_CLASSES_ROOT, "fits", small, sizeof small), ERROR_SUCCESS);
  EXPECT_STREQ(small, "");
}

}  // namespace
