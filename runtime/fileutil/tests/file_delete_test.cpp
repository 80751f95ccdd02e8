// The delete family, the removal of working copies at close, and changing
// the current directory, on an emulated drive.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/tests/current_dir_scope.h"
#include "runtime/fileutil/tests/file_drive.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

// Runs the delete functions, the close that may remove a working copy, and the change of current
// directory against real files in a temporary folder mapped as T:. A result is checked twice where
// it can be, by the value returned and by what is left on the disk or in the process's directory.
// Drives are made afresh per form, case or test, so a deletion cannot reach the next one. Tests
// that need more than the file access layer offers first probe it and skip.
typedef int32_t (*delete_fn)(const char16_t*);

TEST(FileDelete, EachFormDeletesTheNamedFileAndGivesItsResult) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  const struct {
    const char* what;
    delete_fn remove;
    bool status_passed;  // file_remove and its kin always give 0
  } forms[] = {
      {"file_delete", file_delete, true},
      {"file_remove", file_remove, false},
      {"pro_file_remove_w", pro_file_remove_w, false},
      {"file_remove_as_is", file_remove_as_is, false},
  };
  for (const auto& f : forms) {
    TempDrive drive;
    ASSERT_TRUE(drive.mkdir("d"));
    ASSERT_TRUE(drive.mkdir("d/sub"));
    ASSERT_TRUE(drive.touch("d/a.txt"));
    ASSERT_TRUE(drive.touch("d/keep.txt"));
    // The order matters, because the rows share one drive: the first removes d/a.txt, so the
    // second meets the same name with no file behind it.
    const struct {
      const char* name;
      int32_t status;
    } cases[] = {
        {"d/a.txt", PFA_E_NO_ERROR},
        // The Windows location answers 1 for any failed delete.
        {"d/a.txt", PFA_E_ERROR},  // gone the first time
        {"d/missing.txt", PFA_E_ERROR},
        {"d/sub", PFA_E_NOT_VALID},  // a directory is not deleted
    };
    for (const auto& c : cases)
      EXPECT_EQ(f.remove(TempDrive::wide(c.name).c_str()), f.status_passed ? c.status : 0) << f.what << " " << c.name;
    // For the forms that give 0 whatever happens, these disk checks are the only proof that the
    // right file went and the others stayed.
    EXPECT_FALSE(drive.exists("d/a.txt")) << f.what;
    EXPECT_TRUE(drive.exists("d/keep.txt")) << f.what;
    EXPECT_TRUE(drive.exists("d/sub")) << f.what;
    const std::u16string too_long = TempDrive::wide(std::string(300, 'n'));
    // The cast gives the braced list a single element type, which a bare nullptr would prevent.
    // These names count as not valid, unlike a well-formed name with no file, which gives
    // PFA_E_ERROR.
    for (const char16_t* bad : {static_cast<const char16_t*>(nullptr), u"", too_long.c_str()})
      EXPECT_EQ(f.remove(bad), f.status_passed ? PFA_E_NOT_VALID : 0) << f.what;
  }
}

TEST(FileDelete, ANamedVersionDeletesThatVersionOnly) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("d"));
  for (const char* v : {"d/b.prt.1", "d/b.prt.2", "d/b.prt.3"}) ASSERT_TRUE(drive.touch(v));
  EXPECT_EQ(file_delete(TempDrive::wide("d/b.prt.2").c_str()), 0);
  // The name carries a version, so version 1 goes although 3 is the latest. Its upper case still
  // finds the lower-case file.
  EXPECT_EQ(file_delete_latest(TempDrive::wide("d/B.PRT.1").c_str()), 0);
  EXPECT_FALSE(drive.exists("d/b.prt.2"));
  EXPECT_FALSE(drive.exists("d/b.prt.1"));
  EXPECT_TRUE(drive.exists("d/b.prt.3"));
}

TEST(FileDelete, LatestVersionOfANameWithoutOne) {
  TempDrive drive;
  ASSERT_TRUE(drive.mkdir("d"));
  // Version 10 tells numeric order from text order: compared as text, "2" sorts after "10" and the
  // wrong file would go.
  for (const char* v : {"d/b.prt.1", "d/b.prt.2", "d/b.prt.10"}) ASSERT_TRUE(drive.touch(v));
  // The probe names a file that was never created, so the trial delete removes nothing and only
  // its status counts. It is freed before the skip, which leaves the test at once.
  pfa* probe = pfa_new_from_name(TempDrive::win("d/none.prt.4").c_str());
  const int32_t latest_mode = pfa_delete_file(probe, 1);
  pfa_free_pro_file(&probe);
  if (latest_mode == PFA_E_INVALID_INPUT) GTEST_SKIP() << "the file access layer deletes no latest version yet";
  EXPECT_EQ(file_delete_latest(TempDrive::wide("d/b.prt").c_str()), 0);
  EXPECT_FALSE(drive.exists("d/b.prt.10"));
  EXPECT_TRUE(drive.exists("d/b.prt.2"));
  EXPECT_TRUE(drive.exists("d/b.prt.1"));
}

TEST(FileCloseRemoveCopy, RemovesAWorkingCopyOpenedForPlainReading) {
  // Each later row changes one condition of the first, the only one that removes the copy: mode
  // exactly "r", a requested name given, and that name different from the opened one.
  const struct {
    const char* mode;
    const char16_t* requested;
    bool same_names;
    bool removed;
  } cases[] = {
      {"r", u"T:\\d\\orig.txt", false, true},
      {"rb", u"T:\\d\\orig.txt", false, false},
      {"r+", u"T:\\d\\orig.txt", false, false},
      {"w", u"T:\\d\\orig.txt", false, false},
      {"r", nullptr, false, false},
      {"r", u"T:\\d\\orig.txt", true, false},
      {nullptr, u"T:\\d\\orig.txt", false, false},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    ASSERT_TRUE(drive.mkdir("d"));
    ASSERT_TRUE(drive.touch("d/orig.txt", "o"));
    ASSERT_TRUE(drive.touch("d/copy.txt", "c"));
    const std::u16string opened = TempDrive::wide(c.same_names ? "d/orig.txt" : "d/copy.txt");
    // The handle is opened with "r" in every row, so only the mode text passed to the close
    // varies.
    pfa* h = pfa_open_name(TempDrive::win(c.same_names ? "d/orig.txt" : "d/copy.txt").c_str(), "r", 0);
    ASSERT_NE(h, nullptr);
    const char16_t* requested = c.same_names ? opened.c_str() : c.requested;
    EXPECT_EQ(file_close_remove_copy(h, requested, c.mode, opened.c_str()), 0) << c.mode;
    EXPECT_EQ(pfa_is_open(h), 0);
    EXPECT_EQ(!drive.exists(c.same_names ? "d/orig.txt" : "d/copy.txt"), c.removed) << (c.mode ? c.mode : "null");
    EXPECT_TRUE(drive.exists("d/orig.txt"));
    // A failed close gives -1; the copy is removed all the same.
    EXPECT_EQ(file_close_remove_copy(h, requested, c.mode, opened.c_str()), -1);
    // Closing leaves the handle object in place, and the second close above still uses it, so it
    // is freed only here.
    pfa_free_pro_file(&h);
  }
  EXPECT_EQ(file_close_remove_copy(nullptr, u"a", "r", u"b"), -1);
}

// The current directory, restored after each test.
class CurrentDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive_.mkdir("d"));
    ASSERT_TRUE(drive_.mkdir("d/e"));
    ASSERT_TRUE(drive_.touch("d/f.txt"));
  }
  // Asks the process rather than the file access layer, which shows that change_dir_w moves the
  // process too.
  static std::string current() {
    char now[300] = "";
    GetCurrentDirectoryA(sizeof now, now);
    return now;
  }
  TempDrive drive_;
  // Declared after drive_ so that it is destroyed first: the old directory is restored while T: is
  // still mapped.
  CurrentDirScope current_;
};

TEST_F(CurrentDir, ChangesToDirectoriesOnly) {
  if (!handles_parse_names()) GTEST_SKIP() << "handles made from names are not parsed yet";
  const struct {
    const char16_t* to;
    int32_t changed;
    const char* now;
  } cases[] = {
      {u"T:\\d", 1, "T:\\d"},          {u"T:\\d\\e\\", 1, "T:\\d\\e"}, {u"T:\\d\\f.txt", 0, "T:\\d\\e"},
      {u"T:\\missing", 0, "T:\\d\\e"}, {u"T:\\", 1, "T:\\"},           {nullptr, 0, "T:\\"},
  };
  // The rows build on each other: a refused change must leave the directory of the last accepted
  // one, so the file f.txt and the missing name both still show T:\d\e.
  for (const auto& c : cases) {
    EXPECT_EQ(change_dir_w(c.to), c.changed) << c.now;
    EXPECT_EQ(current(), c.now);
  }
}

TEST_F(CurrentDir, ReadsTheCurrentDirectory) {
  char16_t out[FILEUTIL_DIR_BUF] = u"x";
  EXPECT_EQ(get_current_dir_w(nullptr, 0), 0);
  if (pfa_get_cur_dir() == nullptr) {
    EXPECT_EQ(get_current_dir_w(out, FILEUTIL_DIR_BUF), 0);
    GTEST_SKIP() << "the file access layer keeps no current directory yet";
  }
  ASSERT_EQ(change_dir_w(u"T:\\d\\e"), 1);
  // A size of 0 is not taken as a limit here: the full name is still written, with a closing
  // backslash that the process's own name for the directory lacks.
  EXPECT_EQ(get_current_dir_w(out, 0), 1);
  EXPECT_EQ(ascii(out), "T:\\d\\e\\");
  EXPECT_EQ(dir_is_writable_w(nullptr), 1);
  EXPECT_EQ(dir_is_writable_w(u""), 1);
}

}  // namespace
