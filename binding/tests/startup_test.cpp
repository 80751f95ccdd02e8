// Start-up's step sequence and its failure results, with the real module
// (and the probe module where a result is only visible inside).
#include <stdint.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "binding/api/tk_bindings.h"
#include "binding/tests/module_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const std::vector<std::string> kFullSequence = {
    "ProToolkitUnicodeencodingIsEnabled_v", "prodev_pass_version_info_v",     "ProRunmodeGet_v",
    "ProZediDisplayversionGet_v",           "ProUndoclearBypassInitialize_v", "ProStringFree_v"};

// The toolkit's own calls: the journal without the plug-in's start-up, which
// only registers menus.
std::vector<std::string> ToolkitCalls(const zozhost::Host& host) {
  std::vector<std::string> calls;
  for (const std::string& entry : host.journal_entries())
    if (entry.rfind("ProMenu", 0) != 0) calls.push_back(entry);
  return calls;
}

using StartupTest = ModuleTest;

TEST_F(StartupTest, NormalStartRunsEveryStepInOrder) {
  EXPECT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(ToolkitCalls(host), kFullSequence);
  // The plug-in starts last, before the display version is released.
  const std::vector<std::string> entries = host.journal_entries();
  ASSERT_GT(entries.size(), kFullSequence.size());
  EXPECT_EQ(entries[5], "ProMenuFileRegister_v");
  EXPECT_EQ(entries.back(), "ProStringFree_v");
  for (const zozhost::Call& c : host.journal()) EXPECT_EQ(c.app_id, 7) << c.entry;
  // The toolkit's version code is handed over; the display version comes back.
  EXPECT_EQ(host.journal()[1].args[0].i, 282010040);
  EXPECT_EQ(host.journal().back().args[0].text, host.startup.display_version);
  EXPECT_EQ(host.strings_outstanding(), 0u);
}

TEST_F(StartupTest, MissingEncodingQueryFailsFirstAndLeavesTheErrorText) {
  host.remove_function("ProToolkitUnicodeencodingIsEnabled_v");
  module.error_text[0] = u'k';
  module.error_text[1] = 0;
  EXPECT_EQ(module.initialize(host, args), -1);
  EXPECT_TRUE(host.journal().empty()) << host.journal_text();
  EXPECT_EQ(module.error_text[0], u'k');
}

struct FailingStep {
  const char* name;
  const char* entry;
  bool remove;  // remove the entry, else answer `status`
  int32_t status;
  int32_t expected;
  size_t calls_made;  // how far into the full sequence the calls go
};

// What the test runner shows of a case: the host's change and the result.
void PrintTo(const FailingStep& p, std::ostream* os) {
  *os << p.entry;
  if (p.remove)
    *os << " missing";
  else
    *os << " answers " << p.status;
  *os << " gives " << p.expected;
}

class StartupStepTest : public ModuleTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(StartupStepTest, StepResultDecidesWhatRuns) {
  const FailingStep& p = GetParam();
  if (p.remove)
    host.remove_function(p.entry);
  else
    host.set_answer(p.entry, p.status);
  EXPECT_EQ(module.initialize(host, args), p.expected);
  std::vector<std::string> expected;
  for (size_t k = 0; k < p.calls_made; ++k)
    if (!(p.remove && kFullSequence[k] == p.entry)) expected.push_back(kFullSequence[k]);
  EXPECT_EQ(ToolkitCalls(host), expected) << host.journal_text();
  EXPECT_EQ(host.strings_outstanding(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StartupStepTest,
    ::testing::Values(
        // The encoding query fails: its status is the result.
        FailingStep{"query_fails", "ProToolkitUnicodeencodingIsEnabled_v", false, -4, -4, 1},
        // A host without the hand-over accepts; one answering 0 refuses.
        FailingStep{"handover_missing", "prodev_pass_version_info_v", true, 0, 0, 6},
        FailingStep{"handover_refused", "prodev_pass_version_info_v", false, 0, -1, 2},
        FailingStep{"runmode_missing", "ProRunmodeGet_v", true, 0, -1, 3},
        FailingStep{"runmode_fails", "ProRunmodeGet_v", false, -2, -1, 3},
        // The display version failing or missing is no failure; nothing is freed.
        FailingStep{"display_fails", "ProZediDisplayversionGet_v", false, -1, 0, 5},
        FailingStep{"display_missing", "ProZediDisplayversionGet_v", true, 0, 0, 5},
        // The undo bypass is not looked at.
        FailingStep{"undo_missing", "ProUndoclearBypassInitialize_v", true, 0, 0, 6},
        FailingStep{"undo_fails", "ProUndoclearBypassInitialize_v", false, -1, 0, 6}),
    [](const ::testing::TestParamInfo<FailingStep>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SecondStartOverwritesTheIdButCellsKeepTheFirstFunctions) {
  ASSERT_EQ(module.initialize(host, args), 0);
  // The second table's run-mode entry answers a failure, but the cell still
  // holds the first table's function.
  static int32_t second_calls = 0;
  host.set_function(
      "ProRunmodeGet_v", (void*)+[](int32_t, int32_t* mode) -> int32_t {
        ++second_calls;
        return -1;
      });
  args.app_id = 9;
  host.clear_journal();
  EXPECT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(second_calls, 0);
  ASSERT_EQ(ToolkitCalls(host), kFullSequence);
  for (const zozhost::Call& c : host.journal()) EXPECT_EQ(c.app_id, 9);
}

TEST_F(StartupTest, VersionCheckAcceptsANewerHostWithoutOpeningAnyFile) {
  args.app_path = "c:\\no\\such\\file.dll";
  for (const char* build : {"2010040", "2010041", "2099000"}) {
    args.build = build;
    EXPECT_EQ(module.initialize(host, args), 0) << build;
  }
}

TEST_F(StartupTest, VersionMismatchStopsStartUpWithItsReport) {
  args.version = "27";
  EXPECT_EQ(module.initialize(host, args), -98);
  EXPECT_EQ(host.journal_entries(), std::vector<std::string>{"ProToolkitUnicodeencodingIsEnabled_v"});
  std::u16string first(module.error_text);
  EXPECT_EQ(first, u"Horizon 4.0|Unreleased");
  EXPECT_EQ(std::u16string(module.error_text + first.size() + 1), u"0");
}

using StartupProbeTest = ProbeTest;

TEST_F(StartupProbeTest, HostWithoutUnicodeSwitchesToLegacyMode) {
  auto unicode = sym<int32_t (*)()>("btk_is_unicode_mode");
  ASSERT_EQ(unicode(), 1);
  host.startup.unicode_enabled = 1;
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(unicode(), 1);
  host.startup.unicode_enabled = 0;
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(unicode(), 0);
  host.startup.unicode_enabled = 1;  // a later "yes" does not switch back
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(unicode(), 0);
}

TEST_F(StartupProbeTest, RunModeAndTextDirectoriesComeFromStartUp) {
  TempDir scratch("qev_dirs_");
  ASSERT_FALSE(scratch.path().empty());
  const std::filesystem::path root = scratch.path();
  std::filesystem::create_directories(root / "text" / "german");
  std::filesystem::create_directories(root / "text" / "usascii");
  args.text_root = zozhost::windows_name_of(root.string());
  host.startup.run_mode = 9998;

  struct Case {
    int32_t language;
    const char* folder;  // expected language folder, or null for the text folder itself
  } cases[] = {{3, "german"}, {2, "usascii"}, {-7, "usascii"}};
  for (const Case& c : cases) {
    args.language = c.language;
    ASSERT_EQ(module.initialize(host, args), 0);
    std::string base = args.text_root + "\\text\\" + c.folder;
    EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_text_dir")()), base);
    EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_menus_dir")()), base + "\\menus");
    EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_resource_dir")()), base + "\\resource");
  }
  std::filesystem::remove_all(root / "text" / "usascii");
  args.language = 2;
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_menus_dir")()), args.text_root + "\\text\\menus");
  EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_text_dir")()), args.text_root + "\\text");
  EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), 9998);
}

TEST_F(StartupProbeTest, TextRootsEndingInASeparatorOrTooLong) {
  TempDir scratch("qev_dirs_sep_");
  ASSERT_FALSE(scratch.path().empty());
  const std::filesystem::path root = scratch.path();
  std::filesystem::create_directories(root / "text" / "german");
  // The separator is doubled, not removed.
  args.text_root = zozhost::windows_name_of(root.string()) + "\\";
  args.language = 3;
  ASSERT_EQ(module.initialize(host, args), 0);
  EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_text_dir")()), args.text_root + "\\text\\german");
  EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_menus_dir")()), args.text_root + "\\text\\german\\menus");
  // Paths that do not fit their 272 bytes are cut and terminated.
  args.text_root = "c:\\" + std::string(300, 'r');
  ASSERT_EQ(module.initialize(host, args), 0);
  for (const char* getter : {"tk_get_text_dir", "tk_get_menus_dir", "tk_get_resource_dir"})
    EXPECT_EQ(std::string(sym<const char* (*)()>(getter)()), args.text_root.substr(0, 271)) << getter;
}

TEST_F(StartupProbeTest, FailedRunModeQueryLeavesTheRunModeAtZero) {
  // The host writes a mode and still fails the call: the mode is not taken.
  host.set_function(
      "ProRunmodeGet_v", (void*)+[](int32_t, int32_t* mode) -> int32_t {
        *mode = 9998;
        return -2;
      });
  EXPECT_EQ(module.initialize(host, args), -1);
  EXPECT_EQ(sym<int32_t (*)()>("get_run_mode")(), 0);
}

using AppContextTest = ConsoleProbeTest;

// set_app_context stores the id and text root and rebuilds the text
// directories; get_app_context reads them back. Both report first while the
// id or the language still holds its load-time value; the report names its
// caller only in a non-zero run mode.
TEST_F(AppContextTest, StoresAndReadsTheContextAndReportsWhenEarly) {
  auto set = sym<int32_t (*)(int32_t, const char*)>("set_app_context");
  auto get = sym<int32_t (*)(int32_t*, char**)>("get_app_context");
  auto current = sym<decltype(&ProMdlCurrentGet)>("ProMdlCurrentGet");
  enable_reports();
  host.startup.run_mode = 1;
  struct Case {
    const char* name;
    bool start;  // start up first with the id and language below
    int32_t app_id, language;
    bool set_reports, get_reports;  // set_app_context stores an id, so only the language can keep get early
  } cases[] = {
      {"before start-up", false, 0, 0, true, true},
      {"started with id -1", true, -1, 0, true, false},
      {"started with language -2", true, 7, -2, true, true},
      {"started", true, 7, 0, false, false},
  };
  const char* roots[] = {"c:\\nowhere\\a", "c:\\nowhere\\b", "c:\\nowhere\\c", "c:\\nowhere\\d"};
  int32_t k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.start) {
      args.app_id = c.app_id;
      args.language = c.language;
      ASSERT_EQ(module.initialize(host, args), 0);
    }
    const bool named = c.start;  // the run mode is 1 once started, 0 before
    auto report = [&](const std::string& name) {
      return (named ? name + ":  called before PDP_INIT_FUNC\n" : std::string()) +
             "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
    };
    console.clear();
    EXPECT_EQ(set(21 + k, roots[k]), 0);
    EXPECT_EQ(console, c.set_reports ? report("set_app_context") : "");

    console.clear();
    int32_t id = 0;
    char* root = nullptr;
    EXPECT_EQ(get(&id, &root), 0);
    EXPECT_EQ(console, c.get_reports ? report("get_app_context") : "");
    EXPECT_EQ(id, 21 + k);
    EXPECT_EQ(root, roots[k]);  // the caller's own string, not a copy
    EXPECT_EQ(std::string(sym<const char* (*)()>("tk_get_text_dir")()), std::string(roots[k]) + "\\text");
    if (c.start) {
      host.clear_journal();
      current(nullptr);
      ASSERT_EQ(host.journal().size(), 1u);
      EXPECT_EQ(host.journal()[0].app_id, 21 + k);  // bindings pass the new id
    }
    ++k;
  }
}

TEST_F(StartupProbeTest, AfterTerminationBindingsStillCallTheHostWithTheOldId) {
  ASSERT_EQ(module.initialize(host, args), 0);
  module.terminate();
  host.clear_journal();
  // The host's answer to a null out-pointer (-2), not the binding's -1 for a missing entry.
  EXPECT_EQ(sym<decltype(&ProMdlCurrentGet)>("ProMdlCurrentGet")(nullptr), -2);
  ASSERT_EQ(host.journal().size(), 1u);
  EXPECT_EQ(host.journal()[0].app_id, 7);
}

}  // namespace
