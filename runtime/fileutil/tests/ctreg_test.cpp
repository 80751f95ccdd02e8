// Registry redirection of test runs and the desktop settings. Redirection
// and the hidden-files answer are fixed per process, so each scenario runs
// in a fresh probe process; the values it left are read back here.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/ctreg.h"
#include "runtime/fileutil/tests/probe_run.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/registry/registry.h"

namespace {

// The text value below "Software\ZIV\<subkey>", or "(none)".
std::string stored(const std::string& subkey, const char* name) {
  HKEY key = nullptr;
  const std::string path = "Software\\ZIV\\" + subkey;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "(none)";
  char data[1024] = "";
  DWORD size = sizeof data - 1;
  const LONG read = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::string(data) : "(none)";
}

std::string ctreg(std::vector<std::string> ops) {
  ops.insert(ops.begin(), "ctreg");
  return probe(ops);
}

// The test subkey a directory of that full name gives.
std::string test_subkey(std::string full) {
  if (full.size() > 32) full = full.substr(full.size() - 32);
  for (char& c : full)
    if (c == '\\') c = ' ';
  return "regtest\\" + full;
}

class Ctreg : public ::testing::Test {
 protected:
  void SetUp() override { emu_registry_clear(); }
  // The current directory's full name as the probe's file access layer
  // sees it after changing to dir; empty when it does not know it yet.
  std::string curdir_after(const std::string& dir) {
    std::string out = ctreg({"cd=" + dir, "curdir"});
    out = out.substr(out.find('=') + 1);
    out.pop_back();
    return out == "none" ? "" : out;
  }
};

TEST_F(Ctreg, SwitchOffUsesTheCallersSubkey) {
  EXPECT_EQ(ctreg({"subkey", "set=Sub,v,hello", "get=Sub,v,6", "get=Sub,v,5", "del=Sub,v", "get=Sub,v,10"}),
            "subkey=0|-\nset=1\nget=1|hello\nget=0|-\ndel=1\nget=0|-\n");
  EXPECT_EQ(ctreg({"mode=9030", "set=Sub,w,kept"}), "set=1\n");
  EXPECT_EQ(stored("Sub", "w"), "kept");
}

TEST_F(Ctreg, RegressionModesAndDebugModeRedirect) {
  TempDir dir;
  const std::string full = curdir_after("c:" + dir.path());
  const std::string expected = test_subkey(full);
  for (const char* switch_on : {"mode=9029", "mode=9129", "mode=9229", "mode=9329", "debug=-151"}) {
    emu_registry_clear();
    EXPECT_EQ(ctreg({switch_on, "cd=c:" + dir.path(), "subkey", "set=Sub,v,redirected", "get=Other,v,20"}),
              "subkey=1|" + expected + "\nset=1\nget=1|redirected\n")
        << switch_on;
    EXPECT_EQ(stored("Sub", "v"), "(none)") << switch_on;
    EXPECT_EQ(stored(expected, "v"), "redirected") << switch_on;
    EXPECT_EQ(ctreg({switch_on, "cd=c:" + dir.path(), "del=Any,v", "get=Sub,v,20"}), "del=1\nget=0|-\n");
  }
}

TEST_F(Ctreg, SubkeyIsTheDirectorysTailFixedAtFirstUse) {
  TempDir dir;
  ASSERT_TRUE(dir.mkdir("a_directory_name_that_is_long_enough"));
  ASSERT_TRUE(dir.mkdir("b_directory_name_that_is_long_enough"));
  const std::string full = curdir_after("c:" + dir.path());
  if (full.empty()) GTEST_SKIP() << "the file access layer does not know the current directory yet";
  const std::string a = "c:" + dir.path() + "/a_directory_name_that_is_long_enough";
  const std::string b = "c:" + dir.path() + "/b_directory_name_that_is_long_enough";
  const std::string full_a = curdir_after(a);
  // A later change of directory keeps the first subkey.
  ASSERT_TRUE(dir.mkdir("one"));
  ASSERT_TRUE(dir.mkdir("two"));
  const std::string one = "c:" + dir.path() + "/one";
  const std::string first = test_subkey(curdir_after(one));
  EXPECT_NE(first, test_subkey(curdir_after("c:" + dir.path() + "/two")));
  EXPECT_EQ(ctreg({"mode=9029", "cd=" + one, "subkey", "cd=c:" + dir.path() + "/two", "subkey"}),
            "subkey=1|" + first + "\nsubkey=1|" + first + "\n");
  // Only the last 32 characters count: a and b differ before them and share
  // one subkey.
  EXPECT_EQ(ctreg({"mode=9029", "cd=" + b, "set=Sub,v,from b"}), "set=1\n");
  EXPECT_EQ(ctreg({"mode=9029", "cd=" + a, "get=Sub,v,20"}), "get=1|from b\n");
  EXPECT_EQ(test_subkey(full_a).size(), 8u + 32u);
}

TEST_F(Ctreg, GetRefusesATextThatDoesNotFit) {
  const struct {
    const char* size;
    const char* line;
  } cases[] = {{"5", "get=0|-\n"}, {"6", "get=1|hello\n"}, {"0", "get=0|-\n"}, {"-1", "get=0|-\n"}};
  for (const auto& c : cases)
    EXPECT_EQ(ctreg({"set=Sub,v,hello", std::string("get=Sub,v,") + c.size}), std::string("set=1\n") + c.line)
        << c.size;
}

TEST_F(Ctreg, HiddenFilesSettingIsReadOncePerProcess) {
  const struct {
    std::vector<std::string> ops;
    const char* out;
  } cases[] = {
      {{"sethidden=2", "hidden", "sethidden=1", "hidden"}, "hidden=0\nhidden=0\n"},
      {{"sethidden=1", "hidden", "sethidden=2", "hidden"}, "hidden=1\nhidden=1\n"},
      {{"sethidden=0", "hidden", "sethidden=2", "hidden"}, "hidden=1\nhidden=1\n"},
      {{"hidden", "sethidden=2", "hidden"}, "hidden=1\nhidden=1\n"},  // no key: 1, not asked again
  };
  for (const auto& c : cases) {
    emu_registry_clear();
    EXPECT_EQ(ctreg(c.ops), c.out) << c.ops[0];
  }
}

TEST(CtregPlatform, FourFieldsCutTo15) {
  EXPECT_EQ(get_platform_text_w(nullptr), 92);
  char16_t text[CTREG_PLATFORM_TEXT_SIZE];
  const int32_t units = get_platform_text_w(text);
  const pro_system_info* system = pro_system_description();
  std::string expected = "_";
  for (const char* field : {system->os_name, system->version, system->build})
    expected += std::string(field).substr(0, 15) + (field == system->build ? "" : "_");
  ASSERT_EQ(system->unused[0], '\0');
  std::string got;
  for (int32_t i = 0; i < units - 1; ++i) got.push_back(static_cast<char>(text[i]));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(units, static_cast<int32_t>(expected.size()) + 1);
  EXPECT_EQ(text[units - 1], 0);
}

}  // namespace
