// Search paths and the error log, in a temporary current directory on an
// emulated drive; the once-only report of a log that cannot be opened in
// a fresh process of its own.
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/search_path.h"
#include "runtime/fileutil/tests/current_dir_scope.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "tests/support/as_nobody.h"
#include "tests/support/child_run.h"
#include "tests/support/console_capture.h"
#include "emu/win32/files/path.h"

namespace {

// T:\ as the current directory, with three search directories; the keys'
// lists are emptied again after each test, since they live as long as the
// process.
class SearchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"d1", "d2", "d3"}) ASSERT_TRUE(drive_.mkdir(d));
    ASSERT_TRUE(drive_.touch("d2/f.txt", "f in d2"));
    ASSERT_TRUE(drive_.touch("d3/f.txt", "f in d3"));
    ASSERT_TRUE(drive_.touch("d3/g.txt", "g in d3"));
    ASSERT_TRUE(SetCurrentDirectoryA("T:\\"));
    msg_close_error_log();
    msg_clear_error_logged();
  }
  void TearDown() override {
    for (int32_t key = 1; key <= 7; ++key)
      for (const char* d : {"d1", "d2", "d3"}) search_path_remove(key, TempDrive::wide(d).c_str());
    msg_close_error_log();
  }
  static std::string found(const char* name, int32_t key) {
    char16_t out[SEARCH_PATH_DIR_UNITS] = u"";
    return search_path_find(u16(name).c_str(), key, out) == 1 ? ascii(out) : "(none)";
  }
  static std::string read_all(FILE* f) {
    if (f == nullptr) return "(null)";
    std::string text;
    for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
    fclose(f);
    return text;
  }
  TempDrive drive_;
  CurrentDirScope current_;
};

TEST_F(SearchPath, ListsKeepTheirOrderAndEachDirectoryOnce) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  const std::u16string d1 = TempDrive::wide("d1"), d2 = TempDrive::wide("d2"), d3 = TempDrive::wide("d3");
  enum Op { Add, Remove, Find };
  const struct {
    Op op;
    int32_t key;
    const char16_t* text;  // the directory, or the file to find
    int32_t result;
    const char* full;  // what Find gives
  } steps[] = {
      {Find, 1, u"f.txt", 0, "(none)"},  // no list yet
      {Remove, 1, d1.c_str(), 0, ""},    //
      {Add, 1, d1.c_str(), 1, ""},
      {Add, 1, d2.c_str(), 1, ""},
      {Add, 1, d1.c_str(), 1, ""},  // there already: still one entry
      {Add, 1, d3.c_str(), 1, ""},
      {Add, 0, d1.c_str(), 0, ""},
      {Add, 8, d1.c_str(), 0, ""},
      {Find, 1, u"f.txt", 1, "T:\\d2\\f.txt"},  // the first that has it
      {Find, 1, u"F.TXT", 1, "T:\\d2\\F.TXT"},  // any case of the name
      {Find, 1, u"g.txt", 1, "T:\\d3\\g.txt"},
      {Find, 1, u"h.txt", 0, "(none)"},
      {Find, 8, u"f.txt", 0, "(none)"},
      {Remove, 1, d2.c_str(), 1, ""},
      {Remove, 1, d2.c_str(), 0, ""},
      {Find, 1, u"f.txt", 1, "T:\\d3\\f.txt"},
      {Remove, 1, d1.c_str(), 1, ""},
      {Remove, 1, d3.c_str(), 1, ""},
      {Find, 1, u"f.txt", 0, "(none)"},  // the emptied list stays
      {Add, 1, d2.c_str(), 1, ""},
      {Find, 1, u"f.txt", 1, "T:\\d2\\f.txt"},
      {Remove, 9, d2.c_str(), 0, ""},
  };
  int step = 0;
  for (const auto& s : steps) {
    ++step;
    switch (s.op) {
      case Add: EXPECT_EQ(search_path_add(s.key, s.text), s.result) << "step " << step; break;
      case Remove: EXPECT_EQ(search_path_remove(s.key, s.text), s.result) << "step " << step; break;
      case Find: EXPECT_EQ(found(ascii(s.text).c_str(), s.key), s.full) << "step " << step; break;
    }
  }
  EXPECT_EQ(search_path_find(u"f.txt", 1, nullptr), 1);
}

TEST_F(SearchPath, DirectoriesCompareExactlyAndMustFit) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  // Texts are compared unit by unit: two spellings are two entries, and
  // removing one leaves the other.
  EXPECT_EQ(search_path_add(2, u"T:\\d2"), 1);
  EXPECT_EQ(search_path_add(2, u"T:\\D2"), 1);
  EXPECT_EQ(search_path_remove(2, u"T:\\d2"), 1);
  EXPECT_EQ(found("f.txt", 2), "T:\\D2\\f.txt");
  EXPECT_EQ(search_path_remove(2, u"T:\\D2"), 1);
  EXPECT_EQ(search_path_remove(2, u"T:\\D2"), 0);
  // 259 units and the terminator fill an element; 260 do not fit.
  const std::u16string fits = u"T:\\" + std::u16string(256, u'x');
  const std::u16string over = u"T:\\" + std::u16string(257, u'x');
  EXPECT_EQ(search_path_add(3, over.c_str()), 0);
  EXPECT_EQ(search_path_remove(3, over.c_str()), 0);
  EXPECT_EQ(search_path_add(3, fits.c_str()), 1);
  EXPECT_EQ(search_path_remove(3, fits.c_str()), 1);
  EXPECT_EQ(search_path_add(3, nullptr), 0);
}

TEST_F(SearchPath, OpensWhereTheNamePointsThenAlongThePath) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  ASSERT_TRUE(drive_.touch("f.txt", "f in the current directory"));
  ASSERT_EQ(search_path_add(4, TempDrive::wide("d3").c_str()), 1);
  ConsoleCapture console;
  const struct {
    const char* name;
    int32_t key;
    const char* text;
  } cases[] = {
      {"f.txt", 4, "f in the current directory"},  // the path is not asked
      {"T:\\d2\\f.txt", 99, "f in d2"},
      {"g.txt", 4, "g in d3"},
      {"G.TXT", 4, "g in d3"},
      {"g.txt", 5, "(null)"},  // a key without that directory
      {"g.txt", 99, "(null)"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(search_path_open(u16(c.name).c_str(), c.key, 0)), c.text) << c.name;
  // Without report nothing is said or logged.
  EXPECT_EQ(console.out + console.err, "");
  EXPECT_FALSE(drive_.exists("msgerror.txt"));
  EXPECT_EQ(msg_error_logged(), 0);
  EXPECT_EQ(search_path_open(nullptr, 4, 1), nullptr);
}

// The file in the current folder still comes before the search path,
// unless another user could have put it there: theirs, in a current
// folder others may write to (with the sticky bit too, as /tmp).
TEST_F(SearchPath, AFileAnotherUserPutInASharedCurrentFolderIsPassedOver) {
  uid_t uid;
  gid_t gid;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid)) GTEST_SKIP() << "needs root and the user nobody";
  search_path_add(3, TempDrive::wide("d2").c_str());
  const struct {
    mode_t folder;
    bool theirs;
    const char* text;
  } cases[] = {
      {0777, true, "f in d2"}, {01777, true, "f in d2"}, {0775, true, "f in d2"},
      {0755, true, "planted"}, {0777, false, "planted"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(drive_.touch("f.txt", "planted"));
    if (c.theirs)
      ASSERT_TRUE(give_to_nobody(drive_.disk("f.txt")));
    else
      ASSERT_EQ(chown(drive_.disk("f.txt").c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(drive_.disk("").c_str(), c.folder), 0);
    EXPECT_EQ(read_all(search_path_open(u"f.txt", 3, 0)), c.text) << std::oct << c.folder << " " << c.theirs;
  }
  ASSERT_EQ(chmod(drive_.disk("").c_str(), 0700), 0);
}

TEST_F(SearchPath, EachFileNotFoundIsOneEntryOfAClosedLog) {
  ConsoleCapture console;
  EXPECT_EQ(search_path_open(u"nope.txt", 4, 1), nullptr);
  // The log is closed after the entry: it can go, and the next entry makes
  // it again.
  // A new log starts with the mark of UTF-8 text; appending adds none.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string entry = "\nFile Not Found:\nCould not find file nope.txt\n";
  EXPECT_EQ(drive_.read("msgerror.txt"), mark + entry);
  EXPECT_EQ(msg_close_error_log(), 0);
  EXPECT_EQ(search_path_open(u"T:\\d1\\Nope.txt", 4, 1), nullptr);
  const std::string second = "\nFile Not Found:\nCould not find file T:\\d1\\Nope.txt\n";
  EXPECT_EQ(drive_.read("msgerror.txt"), mark + entry + second);
  EXPECT_EQ(console.out, "Could not find file nope.txt\nCould not find file T:\\d1\\Nope.txt\n");
  EXPECT_EQ(msg_error_logged(), 1);
  msg_clear_error_logged();
  EXPECT_EQ(msg_error_logged(), 0);

  // A name longer than any buffer is reported whole.
  const std::string long_name(600, 'n');
  EXPECT_EQ(search_path_open(u16(long_name).c_str(), 4, 1), nullptr);
  EXPECT_EQ(drive_.read("msgerror.txt"),
            mark + entry + second + "\nFile Not Found:\nCould not find file " + long_name + "\n");
}

TEST_F(SearchPath, MessagesAreAppendedAsTheyAreUntilTheLogIsClosed) {
  ASSERT_TRUE(drive_.touch("msgerror.txt", "earlier\n"));
  EXPECT_EQ(msg_append_error(u"one"), 1);
  EXPECT_EQ(msg_append_error(u" two %s\n"), 1);
  EXPECT_EQ(msg_error_logged(), 1);
  EXPECT_EQ(msg_close_error_log(), 0);
  EXPECT_EQ(msg_close_error_log(), 0);
  EXPECT_EQ(drive_.read("msgerror.txt"), "earlier\none two %s\n");

  // A log that cannot be opened: 0, and the flag is set all the same.
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\d1"));
  ASSERT_TRUE(drive_.mkdir("d1/msgerror.txt"));
  msg_clear_error_logged();
  EXPECT_EQ(msg_append_error(u"lost"), 0);
  EXPECT_EQ(msg_append_error(u"lost"), 0);
  EXPECT_EQ(msg_error_logged(), 1);
}

TEST(ErrorLogProbe, ALogThatCannotBeOpenedIsReportedOncePerProcess) {
  TempDir dir;
  ASSERT_TRUE(dir.mkdir("msgerror.txt"));
  const std::string command = std::string(FILEUTIL_PROBE) + " log-fails 'C:" + dir.path() + "' 3";
  const ChildResult run = RunShell(command);
  ASSERT_TRUE(run.started);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0);
  const std::string head = "append.0=0\nappend.1=0\nappend.2=0\nlogged=1\nconsole:";
  ASSERT_EQ(out.substr(0, head.size()), head) << out;
  const std::string console = out.substr(head.size());
  const std::string trace = "msg_append_error:  Cannot open file to log errors!";
  EXPECT_EQ(console.find(trace), 0u) << console;
  EXPECT_EQ(console.find(trace, 1), std::string::npos) << console;
}

}  // namespace
