// Temporary names: the character rules and the directory handed to a
// scripted generator in the port table (the environment untouched), and
// the C library's generator on an emulated drive for uniqueness, the
// directory check and the folders it falls back to.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/winos/pro_temp_name.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Keeps "TMP" as the test found it.
class TmpVariable {
 public:
  TmpVariable() {
    const char* value = getenv("TMP");
    had_ = value != nullptr;
    if (had_) value_ = value;
  }
  ~TmpVariable() { had_ ? setenv("TMP", value_.c_str(), 1) : unsetenv("TMP"); }
  static std::string now() {
    const char* value = btk_getenv("TMP");
    return value != nullptr ? value : "(unset)";
  }

 private:
  bool had_ = false;
  std::string value_;
};

// A generator that hands out the scripted candidates in turn (the last one
// again and again; null when the script is empty), noting at each call the
// directory it was given and "TMP" as the process sees it then.
struct Script {
  Script() = default;
  explicit Script(std::vector<std::string> list) : candidates(std::move(list)) {}
  std::vector<std::string> candidates;
  size_t calls = 0;
  std::vector<std::string> tmp_seen;
  std::vector<std::string> directory_seen;
};
Script* g_script = nullptr;

char* scripted_tempnam(const char* directory, const char*) {
  Script& s = *g_script;
  s.tmp_seen.push_back(TmpVariable::now());
  s.directory_seen.push_back(directory != nullptr ? directory : "(null)");
  if (s.candidates.empty()) {
    ++s.calls;
    return nullptr;
  }
  return strdup(s.candidates[std::min(s.calls++, s.candidates.size() - 1)].c_str());
}

class ScriptedGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port table fills its slots at their first use; filled now, it
    // keeps the scripted slot until it is put back.
    free(btk_tempnam(nullptr, nullptr));
    saved_ = btk_port_table.tempnam;
    g_script = &script_;
    btk_port_table.tempnam = scripted_tempnam;
    ASSERT_TRUE(drive_.mkdir("tmp"));
  }
  void TearDown() override {
    btk_port_table.tempnam = saved_;
    g_script = nullptr;
  }
  Script script_;
  TempDrive drive_;
  TmpVariable tmp_;
  btk_tempnam_fn saved_ = nullptr;
};

TEST_F(ScriptedGenerator, LastElementPastThePrefixBecomesPortable) {
  ASSERT_TRUE(drive_.touch("tmp/taken_1"));
  const struct {
    std::vector<std::string> candidates;
    const char* prefix;
    const char* extension;
    const char* out;
    size_t calls;
  } cases[] = {
      {{"T:\\tmp\\AbC~1"}, nullptr, nullptr, "T:\\tmp\\abc_1", 1},
      {{"T:\\TMP\\AbC~1"}, nullptr, "", "T:\\TMP\\abc_1", 1},  // the directory keeps its case
      {{"T:\\tmp\\Pre~X9"}, "Pr~", nullptr, "T:\\tmp\\Pre_x9", 1},
      {{"T:\\tmp\\ABC"}, nullptr, nullptr, "T:\\tmp\\abc", 1},
      {{"T:\\tmp\\a b.c-d_e"}, nullptr, ".tmp", "T:\\tmp\\a_b_c-d_e.tmp", 1},
      {{"T:\\a/B\\C"}, nullptr, nullptr, "T:\\a/B\\c", 1},  // the later separator ends the directory
      {{"T:/a\\B/C"}, nullptr, nullptr, "T:/a\\B/c", 1},
      {{"T:\\tmp\\\xC3\xA9"}, nullptr, nullptr, "T:\\tmp\\__", 1},
      // A name that had a character replaced is tested; one that only lost
      // its capitals is taken as the generator's own.
      {{"T:\\tmp\\taken~1", "T:\\tmp\\free~2"}, nullptr, nullptr, "T:\\tmp\\free_2", 2},
      {{"T:\\tmp\\TAKEN_1"}, nullptr, nullptr, "T:\\tmp\\taken_1", 1},
      {{"T:\\tmp\\taken", "T:\\tmp\\x"}, nullptr, "_1", "T:\\tmp\\x_1", 2},
  };
  for (const auto& c : cases) {
    script_ = Script{c.candidates};
    char out[FILEUTIL_DIR_BUF] = "";
    EXPECT_EQ(pro_temp_name("T:\\tmp", c.prefix, c.extension, out), 1) << c.out;
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(script_.calls, c.calls) << c.out;
  }
}

// The generator is handed the directory itself: "TMP" is never pointed at
// it, since another thread may read or set the environment meanwhile.
TEST_F(ScriptedGenerator, TheGeneratorIsGivenTheDirectoryAndTheEnvironmentStays) {
  ASSERT_TRUE(drive_.touch("tmp/x.tmp"));
  const std::string dir = TempDrive::win("tmp");
  const std::string long_dir(300, 'd'), long_tmp(300, 't');  // no assignment buffer limits them
  const struct {
    const char* tmp;  // null: unset
    const char* directory;
    std::vector<std::string> candidates;
    int32_t result;
  } cases[] = {
      {"T:\\elsewhere", dir.c_str(), {"T:\\tmp\\a"}, 1},
      {nullptr, dir.c_str(), {"T:\\tmp\\a"}, 1},
      {"T:\\elsewhere", nullptr, {"T:\\tmp\\a"}, 1},
      {long_tmp.c_str(), long_dir.c_str(), {"T:\\tmp\\a"}, 1},
      // Every candidate taken: 1024 tries, the environment as it was.
      {"T:\\elsewhere", dir.c_str(), {"T:\\tmp\\x"}, 0},
      {"T:\\elsewhere", dir.c_str(), {}, 0},  // the generator fails
  };
  for (const auto& c : cases) {
    const std::string tmp = c.tmp != nullptr ? c.tmp : "(unset)";
    const std::string directory = c.directory != nullptr ? c.directory : "(null)";
    SCOPED_TRACE("TMP " + tmp.substr(0, 20) + " directory " + directory.substr(0, 20));
    c.tmp != nullptr ? setenv("TMP", c.tmp, 1) : unsetenv("TMP");
    script_ = Script{c.candidates};
    char out[FILEUTIL_DIR_BUF] = "";
    EXPECT_EQ(pro_temp_name(c.directory, nullptr, ".tmp", out), c.result);
    EXPECT_EQ(script_.calls, c.result == 1 ? 1u : 1024u);
    EXPECT_EQ(script_.directory_seen, std::vector<std::string>(script_.calls, directory));
    EXPECT_EQ(script_.tmp_seen, std::vector<std::string>(script_.calls, tmp)) << "TMP during the call";
    EXPECT_EQ(TmpVariable::now(), tmp);
  }
}

TEST_F(ScriptedGenerator, TextsBeyondTheirBuffersAreRefused) {
  char out[FILEUTIL_DIR_BUF] = "";
  // Name and extension must fit the 272 bytes of out.
  script_ = Script{{"T:\\tmp\\" + std::string(260, 'a')}};
  EXPECT_EQ(pro_temp_name(nullptr, nullptr, "1234", out), 1);  // 271 bytes
  EXPECT_EQ(pro_temp_name(nullptr, nullptr, "12345", out), 0);
  EXPECT_EQ(pro_temp_name(nullptr, nullptr, std::string(272, 'e').c_str(), out), 0);
  EXPECT_EQ(pro_temp_name(nullptr, nullptr, nullptr, nullptr), 0);

  // The wide form's buffers: 279, 39 and 271 bytes narrow.
  char16_t wide[FILEUTIL_DIR_BUF];
  script_ = Script{{"T:\\tmp\\a"}};
  const std::u16string pre39(39, u'p'), pre40(40, u'p'), ext258(258, u'e'), ext272(272, u'e');
  EXPECT_EQ(pro_temp_name_w(nullptr, pre40.c_str(), nullptr, wide), 0);
  EXPECT_EQ(pro_temp_name_w(nullptr, nullptr, ext272.c_str(), wide), 0);
  EXPECT_EQ(pro_temp_name_w(std::u16string(280, u'd').c_str(), nullptr, nullptr, wide), 0);
  EXPECT_EQ(script_.calls, 0u);
  EXPECT_EQ(pro_temp_name_w(nullptr, pre39.c_str(), ext258.c_str(), wide), 1);
  EXPECT_EQ(ascii(wide), "T:\\tmp\\a" + std::string(258, 'e'));
  EXPECT_EQ(pro_temp_name_w(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ScriptedGenerator, WideFormWantsTheNameInsideTheDirectory) {
  const struct {
    const char16_t* directory;
    const char* candidate;
    int32_t result;
  } cases[] = {
      {u"T:\\tmp", "T:\\tmp\\a", 1},   // the name in the directory
      {u"T:/tmp", "T:/tmp\\a", 1},     // joined with a backslash
      {u"T:/tmp/", "T:/tmp/a", 1},     // a directory that ends with its separator
      {u"T:\\tmp", "T:\\tmpx\\a", 0},  // a sibling that only begins with the directory's text
      {u"T:/tmp", "T:/tmp_a", 0},      // a name beside the directory
      {u"T:\\tmp", "\\a", 0},          // the generator's fallback
  };
  for (const auto& c : cases) {
    script_ = Script{{c.candidate}};
    char16_t out[FILEUTIL_DIR_BUF] = u"";
    EXPECT_EQ(pro_temp_name_w(c.directory, nullptr, u"", out), c.result) << c.candidate;
    EXPECT_EQ(ascii(out), c.candidate) << "out is written whatever the check says";
  }
}

// The entries of the drive's folder, each with its size.
std::vector<std::string> tempname_listing(const TempDrive& drive) {
  return OutputLines(RunShell("cd '" + drive.dir().path() + "' && find . -printf '%p %s\\n' | sort").out);
}

// The generator joins a directory and its name with '\'; a directory
// written with '/' keeps the name inside it, in both forms.
TEST(TempNames, StayInsideADirectoryWrittenWithSlashes) {
  TmpVariable tmp;
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("data"));
  ASSERT_TRUE(drive.mkdir("data/d"));
  ASSERT_TRUE(drive.touch("data/d/keep.txt"));
  const struct {
    const char* directory;
    const char* prefix;
    const char* head;  // what the name begins with: the directory, its separator, the prefix
  } cases[] = {
      {"T:\\data\\d", "Pre", "T:\\data\\d\\Pre"},  // Windows form
      {"T:/data/d", "Pre", "T:/data/d\\Pre"},      // Linux form
      {"T:/data/d/", "Pre", "T:/data/d/Pre"},      // with its separator
      {"T:\\data/d", nullptr, "T:\\data/d\\"},     // mixed, no prefix
      {"T:/data\\d", "x", "T:/data\\d\\x"},        // mixed
  };
  for (const char* tmp_value : {"T:\\data", static_cast<const char*>(nullptr)}) {
    tmp_value != nullptr ? setenv("TMP", tmp_value, 1) : unsetenv("TMP");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.directory) + " TMP " + (tmp_value != nullptr ? tmp_value : "unset"));
      const std::vector<std::string> before = tempname_listing(drive);
      char out[FILEUTIL_DIR_BUF] = "";
      ASSERT_EQ(pro_temp_name(c.directory, c.prefix, ".tmp", out), 1);
      const std::string name = out, head = c.head;
      ASSERT_EQ(name.substr(0, head.size()), head) << name;
      ASSERT_GT(name.size(), head.size() + 4) << name;
      const std::string serial = name.substr(head.size(), name.size() - head.size() - 4);
      EXPECT_EQ(serial.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_-"), std::string::npos) << name;
      EXPECT_EQ(name.substr(name.size() - 4), ".tmp");

      char16_t wide[FILEUTIL_DIR_BUF] = u"";
      const std::u16string prefix = c.prefix != nullptr ? u16(c.prefix) : u"";
      EXPECT_EQ(
          pro_temp_name_w(u16(c.directory).c_str(), c.prefix != nullptr ? prefix.c_str() : nullptr, nullptr, wide), 1);
      EXPECT_EQ(ascii(wide).substr(0, head.size()), head) << ascii(wide);
      EXPECT_EQ(tempname_listing(drive), before) << "a name is made, no file";
      EXPECT_EQ(TmpVariable::now(), tmp_value != nullptr ? tmp_value : "(unset)");
    }
  }
}

TEST(TempNames, UniqueAndPortableOverTenThousandCalls) {
  TmpVariable tmp;
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("tmp"));
  setenv("TMP", "T:\\elsewhere", 1);
  const std::u16string dir = TempDrive::wide("tmp");
  std::set<std::u16string> names;
  for (int i = 0; i < 10000; ++i) {
    char16_t out[FILEUTIL_DIR_BUF] = u"";
    ASSERT_EQ(pro_temp_name_w(dir.c_str(), u"Zz", nullptr, out), 1) << i;
    const std::u16string name = out;
    ASSERT_EQ(name.substr(0, dir.size() + 3), dir + u"\\Zz") << ascii(name);
    ASSERT_EQ(name.substr(name.size() - 4), u".tmp");
    for (char16_t c : name.substr(dir.size() + 3, name.size() - dir.size() - 7))
      ASSERT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-') << ascii(name);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 10000u);
  EXPECT_EQ(TmpVariable::now(), "T:\\elsewhere");
}

TEST(TempNames, DirectoryCheckAndTheTemporaryPath) {
  TmpVariable tmp;
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("tmp"));
  unsetenv("TMP");
  // A directory that is not there: the generator falls back to the
  // system's folder for temporaries, so the result is 0 with a name there.
  char16_t out[FILEUTIL_DIR_BUF] = u"";
  EXPECT_EQ(temp_file_name_w(out, TempDrive::wide("missing").c_str(), nullptr), 0);
  EXPECT_EQ(std::u16string(out).substr(1, 6), u":\\tmp\\") << ascii(out);
  EXPECT_EQ(std::u16string(out).substr(std::u16string(out).size() - 4), u".tmp");
  EXPECT_EQ(temp_file_name_w(out, TempDrive::wide("tmp").c_str(), u".x"), 1);
  EXPECT_EQ(std::u16string(out).substr(0, 7), u"T:\\tmp\\") << ascii(out);

  setenv("TMP", "T:\\tmp", 1);
  char path[FILEUTIL_DIR_BUF] = "junk";
  EXPECT_EQ(pro_temp_path(path), 1);
  EXPECT_STREQ(path, "T:\\tmp\\");
  EXPECT_EQ(pro_temp_path(nullptr), 0);
}

// The C library's generator puts a name in the asked folder when that
// serves, whatever "TMP" names; else in "TMP"'s folder when that serves;
// else in the system's. A "TMP" folder that exists but cannot be written
// does not serve (the check reads the mode bits, as for any user, root
// too).
TEST(TempNames, EachFolderThatCannotServeFallsBackToTheNext) {
  TmpVariable tmp;
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("tmp"));
  ASSERT_TRUE(drive.mkdir("other"));
  ASSERT_TRUE(drive.mkdir("ro"));
  ASSERT_EQ(chmod(drive.disk("ro").c_str(), 0555), 0);
  const struct {
    const char* tmp;
    const char* directory;  // null: none asked
    const char* folder;     // where the name is; null: the system's temporary folder
  } cases[] = {
      {"T:\\other", "T:\\tmp", "T:\\tmp\\"}, {"T:\\ro", "T:\\tmp", "T:\\tmp\\"},
      {"T:\\other", nullptr, "T:\\other\\"}, {"T:\\other", "T:\\missing", "T:\\other\\"},
      {"T:\\ro", nullptr, nullptr},          {"T:\\ro", "T:\\missing", nullptr},
      {"T:\\missing", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("TMP ") + c.tmp + " directory " + (c.directory != nullptr ? c.directory : "(null)"));
    setenv("TMP", c.tmp, 1);
    char out[FILEUTIL_DIR_BUF] = "";
    ASSERT_EQ(pro_temp_name(c.directory, "pre", nullptr, out), 1);
    const std::string name = out;
    if (c.folder != nullptr) {
      EXPECT_EQ(name.substr(0, strlen(c.folder) + 3), std::string(c.folder) + "pre") << name;
    } else {
      EXPECT_EQ(name.rfind(SystemTempFolderOnDriveC() + "pre", 0), 0u) << name;
    }
    EXPECT_EQ(TmpVariable::now(), c.tmp);
  }
}

}  // namespace
