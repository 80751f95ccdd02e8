// Application and module state: names from the module's file, the profile
// under the application's name, and a second module loaded with dlopen
// that keeps its own resources, reaches the one copy of the script's
// queues and the log, and leaves nothing behind when it is unloaded.
#include <dlfcn.h>

#include "emu/afx/tests/afx_test_support.h"
#include "tests/support/temp_dir.h"

namespace afxtest {
namespace {

using emuafx::LogCount;
using emuafx::QueueScript;
using emuafx::Script;

using AfxModuleTest = AfxTest;

TEST_F(AfxModuleTest, ANullApplicationNameIsTheModulesFileName) {
  ASSERT_EQ(AfxGetApp(), nullptr);  // the test program has none of its own
  {
    CWinApp app;
    EXPECT_STREQ(app.m_pszAppName, "emu_afx_tests");
    EXPECT_STREQ(app.m_pszProfileName, "emu_afx_tests");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(AfxGetAppName(), "emu_afx_tests");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  CWinApp named("Named");
  EXPECT_STREQ(named.m_pszAppName, "Named");
  EXPECT_STREQ(named.m_pszProfileName, "Named");
}

TEST_F(AfxModuleTest, TheProfileLivesUnderTheApplicationsName) {
  TempDir dir;
  const char* old = getenv("EMU_REGISTRY_DIR");
  std::string saved = old != nullptr ? old : "";
  setenv("EMU_REGISTRY_DIR", dir.path().c_str(), 1);
  {
    CWinApp app;
    const BYTE widths[] = {2, 0, 0, 0, 90, 0, 0, 0, 44, 1, 0, 0};
    ASSERT_TRUE(app.WriteProfileBinary("ListCtrls", "3003", widths, sizeof widths));
    BYTE* data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(emu_afx_profile_get_binary("emu_afx_tests", "ListCtrls", "3003", &data, &bytes));
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), std::vector<BYTE>(widths, widths + sizeof widths));
    delete[] data;
    EXPECT_FALSE(app.GetProfileBinary("ListCtrls", "3004", &data, &bytes));
  }
  if (old != nullptr)
    setenv("EMU_REGISTRY_DIR", saved.c_str(), 1);
  else
    unsetenv("EMU_REGISTRY_DIR");
}

class AfxProbeTest : public AfxTest {
 protected:
  template <typename F>
  F Entry(const char* name) {
    void* p = dlsym(probe_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }
  void Load() {
    probe_ = dlopen(EMU_AFX_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe_, nullptr) << dlerror();
  }
  void Unload() {
    ASSERT_EQ(dlclose(probe_), 0);
    probe_ = nullptr;
    EXPECT_EQ(dlopen(EMU_AFX_PROBE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
  }
  void* probe_ = nullptr;
};

TEST_F(AfxProbeTest, ALoadedModuleAttachesWithItsOwnStateAndGoesCompletely) {
  const size_t modules = emuafx::AttachedModules();
  Load();
  EXPECT_EQ(emuafx::AttachedModules(), modules + 1);
  // Its application was initialised while it loaded.
  EXPECT_EQ(emuafx::LogMatching("module.init"), std::vector<std::string>{"module.init libemu_afx_probe -> 1"});
  DWORD size = 0, classes = 0;
  EXPECT_TRUE(emu_ui_common_controls(&size, &classes));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(classes, 0xFFu);
  EXPECT_STREQ(Entry<const char* (*)()>("probe_app_name")(), "libemu_afx_probe");
  // Each module's dialog 100 comes from its own resources.
  std::vector<std::string> captions;
  auto caption = [&](CDialog& d) {
    CString text;
    d.GetWindowText(text);
    captions.push_back(text.GetString());
  };
  QueueScript(Script().Run(caption));
  QueueScript(Script().Run(caption));
  EXPECT_EQ(Entry<int (*)()>("probe_run_dialog")(), IDCANCEL);
  EXPECT_EQ(CDialog(kDlgSame).DoModal(), IDCANCEL);
  EXPECT_EQ(captions, (std::vector<std::string>{"probe", "test"}));
  EXPECT_EQ(AfxGetApp(), nullptr);  // the switch ended with the call

  emuafx::ClearLog();
  Unload();
  EXPECT_EQ(emuafx::AttachedModules(), modules);
  EXPECT_EQ(emuafx::LogLines(), (std::vector<std::string>{"probe.exit", "module.exit libemu_afx_probe -> 0",
                                                          "module.detach libemu_afx_probe"}));
  // And it loads again.
  Load();
  EXPECT_EQ(emuafx::AttachedModules(), modules + 1);
  Unload();
}

TEST_F(AfxProbeTest, AnotherModuleReachesTheOneCopyOfTheScriptsAnswersAndResults) {
  Load();
  auto shell = Entry<int (*)(const char*)>("probe_shell_execute");
  auto box = Entry<int (*)(const char*)>("probe_message_box");
  auto cursor = Entry<int (*)(const char*)>("probe_load_cursor");
  int shell_result = 0, box_result = 0;
  ASSERT_TRUE(emuafx::QueueScriptText("shell-result 42\nanswer 7\n"));
  // The first dialog's script queues the answers; a step of the second
  // calls into the other module.
  CDialog(kDlgSame).DoModal();
  QueueScript(Script().Run([&](CDialog&) {
    shell_result = shell("http://www.example.com/");
    box_result = box("Sure?");
  }));
  CDialog(kDlgSame).DoModal();
  EXPECT_EQ(shell_result, 42);
  EXPECT_EQ(box_result, IDNO);
  EXPECT_EQ(shell("http://www.example.com/"), 31);  // nothing queued: no association
  EXPECT_EQ(LogCount("shell.execute verb=\"open\" file=\"http://www.example.com/\" params=\"\" dir=\"\" show=5 -> 42"),
            1u);
  EXPECT_EQ(LogCount("msgbox \"probe\" \"Sure?\" flags=0x00000004 -> 7"), 1u);

  // The module's LoadLibraryA serves a registered resource file through the
  // hooks its attach installed.
  EXPECT_EQ(cursor("C:\\help\\hand.cur"), 0);
  emu_ui_register_cursor_resource("C:\\help\\hand.cur", 106);
  EXPECT_EQ(cursor("C:\\help\\hand.cur"), 1);
  EXPECT_EQ(emu_ui_open_resource_files(), 0u);
  EXPECT_EQ(emu_ui_live_cursor_copies(), 0u);
  Unload();
}

}  // namespace
}  // namespace afxtest
