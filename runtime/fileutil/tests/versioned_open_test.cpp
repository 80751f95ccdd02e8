// Versions and the versioned openers on an emulated drive: the highest
// version and the list of all with gaps, "w" with and without a version,
// "r" of the highest, the plain-name and lower-case fallbacks, renaming
// every version, and directories replaced by name.
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report_state/run_modes.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/console_capture.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

// Keeps the low byte of each unit, which is exact for the ASCII names used here; the result serves
// as a trace label and as the argument of the narrow calls.
std::string open_narrow(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; text++) out += static_cast<char>(*text);
  return out;
}

class Versions : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on V: without a
    // folder behind it.
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_EQ(0, emu_drive_map('V', dir_.path().c_str()));
  }
  // Runs before dir_ is destroyed, so the drive does not outlive its folder. It also clears the
  // mapping that RenameEveryVersion and ReplacingDirectoriesLosesNothing move to folders of their
  // own.
  void TearDown() override { emu_drive_map('V', nullptr); }
  void make(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const std::string path = name;
      // Makes one folder level only, the part before the first '/'. The result of mkdir is not
      // checked, because several names in a list may share the folder and only the first of them
      // creates it.
      if (path.find('/') != std::string::npos) dir_.mkdir(path.substr(0, path.find('/')));
      ASSERT_TRUE(dir_.touch(name, 0644, name));
    }
  }
  // Asks the host's file system directly, past the emulated drive, so the drive's case folding
  // cannot make a wrongly spelled name look present.
  bool on_disk(const std::string& name) const {
    struct stat st;
    return stat((dir_ / name).c_str(), &st) == 0;
  }
  // The contents of a stream (each fixture file holds its own name).
  static std::string read_and_close(FILE* stream) {
    std::string text;
    // A refused open becomes a text too, so the tables can state refusals and contents in the same
    // column.
    if (stream == nullptr) return "(not open)";
    // c is an int so that EOF stays distinct from a 0xFF byte.
    for (int c; (c = fgetc(stream)) != EOF;) text += static_cast<char>(c);
    fclose(stream);
    return text;
  }
  TempDir dir_;
};

// A plain file counts as version 1, so gap.prt with .2 and .5 gives {1, 2, 5}. The list is in
// ascending order although seven.asm.7 is made before seven.asm.3, and a missing name has 0 as its
// highest version.
TEST_F(Versions, HighestAndAll) {
  make({"gap.prt.2", "gap.prt.5", "gap.prt", "only.prt", "seven.asm.7", "seven.asm.3"});
  struct Row {
    const char16_t* name;
    int32_t highest;
    std::vector<int16_t> all;
  } rows[] = {
      {u"V:\\missing.prt", 0, {}},
      {u"V:\\only.prt", 1, {1}},
      {u"V:\\seven.asm", 7, {3, 7}},
      {u"V:\\gap.prt", 5, {1, 2, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(open_narrow(row.name));
    EXPECT_EQ(row.highest, pro_get_highest_version(row.name));
    EXPECT_EQ(row.highest, pro_get_highest_version_mb(open_narrow(row.name).c_str()));
    // A non-null start value that is no real address: the nullptr check below passes only if the
    // call itself clears the pointer when it finds nothing.
    int16_t* list = reinterpret_cast<int16_t*>(1);
    const int32_t count = pro_get_all_versions(row.name, &list);
    // Fatal, because the copy below reads count elements from list.
    ASSERT_EQ(static_cast<int32_t>(row.all.size()), count);
    if (count == 0) {
      EXPECT_EQ(nullptr, list);
      continue;
    }
    EXPECT_EQ(row.all, std::vector<int16_t>(list, list + count));
    // The list belongs to the caller, who releases it through its address; the empty case above
    // has nothing to release.
    xar_free(&list);
  }
}

// Version 0 asks for the highest, a positive number for exactly that one, and -1 for the name as
// it stands. The plain file stands in for version 1 only, which is why 5 fails on plain.prt.
TEST_F(Versions, OpenWithVersionZero) {
  make({"dir/bracket.prt.1", "dir/bracket.prt.2", "dir/bracket.prt.3", "plain.prt"});
  struct Row {
    const char16_t* name;
    int32_t version;
    const char* mode;
    const char* opened;  // what the stream reads (the file's own name), or the file made
  } rows[] = {
      {u"V:\\dir\\Bracket.PRT", 0, "r", "dir/bracket.prt.3"},  // the highest
      {u"V:\\plain.prt", 0, "r", "plain.prt"},                 // version 1 is the plain file
      {u"V:\\nothing.prt", 0, "r", "(not open)"},
      {u"V:\\dir\\bracket.prt", 2, "r", "dir/bracket.prt.2"},
      {u"V:\\plain.prt", 5, "r", "(not open)"},  // no fallback to the plain name for 5
      {u"V:\\plain.prt", -1, "r", "plain.prt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(open_narrow(row.name) + " " + std::to_string(row.version) + row.mode);
    // Each file holds its own name, so the text read tells which version was opened, not merely
    // that one was.
    EXPECT_EQ(row.opened, read_and_close(pro_spg_fopen(row.name, row.version, row.mode)));
  }
}

// Version 0 with "w" or "a" makes the highest plus one: 3 gives bracket.prt.4, the plain file
// counts as 1 and gives plain.prt.2, and no file at all gives .1. An explicit number may leave a
// gap, as 9 does after 4.
TEST_F(Versions, WriteMakesTheNextVersion) {
  make({"dir/bracket.prt.1", "dir/bracket.prt.2", "dir/bracket.prt.3", "plain.prt"});
  struct Row {
    const char16_t* name;
    int32_t version;
    const char* mode;
    const char* made;
  } rows[] = {
      {u"V:\\dir\\Bracket.PRT", 0, "w", "dir/bracket.prt.4"},
      {u"V:\\plain.prt", 0, "w", "plain.prt.2"},
      {u"V:\\new.prt", 0, "w", "new.prt.1"},
      {u"V:\\app.prt", 0, "a", "app.prt.1"},
      {u"V:\\dir\\bracket.prt", 9, "w", "dir/bracket.prt.9"},
  };
  // The rows share one folder, so their order matters: with the version 9 row first, the version 0
  // row for the same name would no longer make .4.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.made);
    // Without this, a file left from earlier would satisfy the check after the open.
    ASSERT_FALSE(on_disk(row.made));
    FILE* stream = pro_spg_fopen(row.name, row.version, row.mode);
    ASSERT_NE(nullptr, stream);
    fclose(stream);
    EXPECT_TRUE(on_disk(row.made));
  }
  // Version 0 with "w" never opens an existing version.
  EXPECT_EQ("dir/bracket.prt.3", read_and_close(pro_spg_fopen(u"V:\\dir\\bracket.prt", 3, "r")));
}

TEST_F(Versions, RefusalsAndLimits) {
  make({"bracket.prt.2"});
  ConsoleCapture console;
  // The run mode is shared state, so it is saved here and put back below. The checks in between
  // are EXPECTs, which do not leave the test early and skip the restore.
  const int32_t mode = get_run_mode();
  set_run_mode(1);
  EXPECT_EQ(nullptr, pro_spg_fopen(u"V:\\bracket.prt.2", 0, "r"));
  EXPECT_NE(std::string::npos, console.out.find("pro_spg_fopen:  wrong in_version, file not open"));
  // With -1 the version in the name is accepted, where version 0 refuses the very same name above.
  EXPECT_EQ("bracket.prt.2", read_and_close(pro_spg_fopen(u"V:\\bracket.prt.2", -1, "r")));
  // A marker value: the refused opens must leave it alone, which the last check of the test
  // confirms.
  int32_t version = -7;
  char16_t buffer[300] = u"stale";
  EXPECT_EQ(nullptr, pro_spg_try_rol_fopen(u"V:\\bracket.prt.2", buffer, &version));
  EXPECT_NE(std::string::npos, console.out.find("pro_spg_try_rol_fopen:  file has version, file not open"));
  set_run_mode(mode);
  // Beyond the working copies: 80 units in the file-name part, 261 in all.
  const std::u16string long_part = u"V:\\" + std::u16string(76, u'n') + u".prt";
  // This name has 3 + 250 + 6 = 259 units, and ".1" brings it to 261 before the terminator. Its
  // file-name part is only 5 units, so it tests the total; long_part has an 80-unit part but 83
  // units in all, so it tests the part.
  const std::u16string long_name = u"V:\\" + std::u16string(250, u'd') + u"\\a.prt";
  for (const std::u16string& name : {long_part, long_name}) {
    EXPECT_EQ(nullptr, pro_spg_fopen(name.c_str(), 0, "w"));
    EXPECT_EQ(nullptr, pro_spg_fopen(name.c_str(), 1, "w"));
  }
  EXPECT_EQ(nullptr, pro_spg_try_rol_fopen(long_name.c_str(), buffer, &version));
  EXPECT_EQ(-7, version);
}

// A miss leaves both outputs as they were, so it is tried first, while the marker values are still
// in place. A hit gives the version and the name actually opened, in lower case: "B.prt" comes
// back as V:\b.prt.3. A plain file reports version 1, yet its name gains no ".1".
TEST_F(Versions, ReadOnlyLatest) {
  make({"b.prt.1", "b.prt.2", "b.prt.3", "p.prt"});
  char16_t buffer[300] = u"stale";
  int32_t version = -7;
  EXPECT_EQ(nullptr, pro_spg_try_rol_fopen(u"V:\\none.prt", buffer, &version));
  EXPECT_EQ(-7, version);
  EXPECT_EQ(u"stale", std::u16string(buffer));
  EXPECT_EQ("b.prt.3", read_and_close(pro_spg_try_rol_fopen(u"V:\\B.prt", buffer, &version)));
  EXPECT_EQ(3, version);
  EXPECT_EQ(u"V:\\b.prt.3", std::u16string(buffer));
  EXPECT_EQ("p.prt", read_and_close(pro_spg_try_rol_fopen(u"V:\\p.prt", buffer, &version)));
  EXPECT_EQ(1, version);
  EXPECT_EQ(u"V:\\p.prt", std::u16string(buffer));
}

TEST_F(Versions, AnyCaseOnACaseFreeDrive) {
  make({"BRACKET.PRT"});
  char16_t buffer[300];
  // The drive ignores case: the name as written is found and kept.
  EXPECT_EQ(1, find_file_any_case_w(u"V:\\bracket.prt", buffer));
  EXPECT_EQ(u"V:\\bracket.prt", std::u16string(buffer));
  EXPECT_EQ(0, find_file_any_case_w(u"V:\\none.prt", buffer));
  // The output may be null for a caller who only wants the answer.
  EXPECT_EQ(0, find_file_any_case_w(u"V:\\none.prt", nullptr));
  EXPECT_EQ("BRACKET.PRT", read_and_close(file_fopen_any_case_w(u"V:\\bracket.prt", "r")));
  // The answers differ by call: find gives 1 or 0, while access gives 0 for found and -1 for
  // missing.
  EXPECT_EQ(0, file_access_any_case_w(u"V:\\bracket.prt", 0));
  EXPECT_EQ(-1, file_access_any_case_w(u"V:\\none.prt", 0));
  const int fd = file_open_any_case_w(u"V:\\bracket.prt", 0, 0);
  EXPECT_LE(0, fd);
  if (fd >= 0) close(fd);
  EXPECT_EQ(-1, file_open_any_case_w(u"V:\\none.prt", 0, 0));
  // A writer makes the name in lower case.
  FILE* made = file_fopen_any_case_w(u"V:\\New.PRT", "w");
  ASSERT_NE(nullptr, made);
  fclose(made);
  // Checked by the host path, so this shows the lower-case spelling itself rather than a match in
  // any case.
  EXPECT_TRUE(on_disk("new.prt"));
}

// Needs a location that tells case apart, on a file system that does: the
// emulated drives ignore case, so this runs once a case-sensitive location
// can be put on one.
TEST_F(Versions, AnyCaseVariantsOnACaseSensitiveLocation) {
  make({"BRACKET.PRT", "UPPER.prt", "Mixed.Prt", "probe.TXT"});
  pfa* probe = pfa_new_from_name("V:\\probe.txt");
  ASSERT_NE(nullptr, probe);
  // The file was made as probe.TXT. The location counts as sensitive only if it says so and the
  // drive also fails to find the lower-case spelling, so a wrong claim by either one leads to the
  // skip.
  const bool sensitive = pfa_loc_is_case_sensitive(probe) != 0 && btk_access("V:\\probe.txt", 0) != 0;
  // Freed before the skip below, which returns from the test.
  pfa_free_pro_file(&probe);
  if (!sensitive) GTEST_SKIP() << "the location of the test drive does not tell case apart";
  struct Row {
    const char16_t* asked;
    int32_t found;
    const char* full;
  } rows[] = {
      {u"V:\\bracket.prt", 1, "V:\\BRACKET.PRT"},  // both upper
      {u"V:\\upper.PRT", 1, "V:\\UPPER.prt"},      // upper base name, lower extension
      {u"V:\\mixed.prt", 0, "V:\\mixed.prt"},      // none of the four variants
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.full);
    char16_t buffer[300];
    // The buffer is filled on a miss as well: mixed.prt answers 0 and still gives back the name
    // asked for.
    EXPECT_EQ(row.found, find_file_any_case_w(row.asked, buffer));
    EXPECT_EQ(row.full, open_narrow(buffer));
  }
  EXPECT_EQ("UPPER.prt", read_and_close(file_fopen_any_case_w(u"V:\\upper.prt", "r")));
  EXPECT_EQ("(not open)", read_and_close(file_fopen_any_case_w(u"V:\\mixed.prt", "r")));
  // A writer does not look for an existing spelling: BRACKET.PRT is there, yet bracket.prt is made
  // beside it.
  FILE* made = file_fopen_any_case_w(u"V:\\Bracket.PRT", "w");
  ASSERT_NE(nullptr, made);
  fclose(made);
  EXPECT_TRUE(on_disk("bracket.prt"));
}

// The time calls answer 1 for success and 0 for a missing file, while file_set_writable_w answers
// 0 for success. The modification time is 64 bits wide, the other one 32.
TEST_F(Versions, FileProperties) {
  make({"p.prt"});
  int64_t mtime = 0;
  int32_t ctime = 0;
  EXPECT_EQ(1, file_mtime_w(u"V:\\p.prt", &mtime));
  EXPECT_LT(0, mtime);
  EXPECT_EQ(1, file_ctime_w(u"V:\\p.prt", &ctime));
  EXPECT_EQ(0, file_mtime_w(u"V:\\none.prt", &mtime));
  EXPECT_EQ(0, file_set_writable_w(u"V:\\p.prt", 0));
  struct stat st;
  ASSERT_EQ(0, stat((dir_ / "p.prt").c_str(), &st));
  // Read-only means that no write bit is left for owner, group or others; making the file writable
  // again is only held to the owner's bit.
  EXPECT_EQ(0u, st.st_mode & 0222);
  EXPECT_EQ(0, file_set_writable_w(u"V:\\p.prt", 1));
  ASSERT_EQ(0, stat((dir_ / "p.prt").c_str(), &st));
  EXPECT_NE(0u, st.st_mode & 0200);
  char16_t buffer[300] = u"stale";
  // An empty name is valid and gives an empty result, while a null one is refused with 0.
  EXPECT_EQ(1, file_lower_full_name_w(u"", buffer));
  EXPECT_EQ(u"", std::u16string(buffer));
  EXPECT_EQ(0, file_lower_full_name_w(nullptr, buffer));
}

// With ".*" in the old name, versions keep their numbers, gaps included: 1 and 3 stay 1 and 3,
// whether or not the new name has ".*". A plain file becomes .1 under the pattern but stays plain
// without it. A point in the directory's name makes the pattern fail, and the file stays put.
TEST_F(Versions, RenameEveryVersion) {
  struct Row {
    std::vector<const char*> before;
    const char16_t *from, *to;
    int32_t result;
    std::vector<const char*> after;
  } rows[] = {
      {{"a.prt.1", "a.prt.3"}, u"V:\\a.prt.*", u"V:\\b.prt.*", 1, {"b.prt.1", "b.prt.3"}},
      {{"a.prt.1", "a.prt.3"}, u"V:\\a.prt.*", u"V:\\b.prt", 1, {"b.prt.1", "b.prt.3"}},
      {{"a.prt"}, u"V:\\a.prt.*", u"V:\\b.prt.*", 1, {"b.prt.1"}},
      {{"a.prt"}, u"V:\\a.prt", u"V:\\b.prt", 1, {"b.prt"}},
      {{}, u"V:\\a.prt.*", u"V:\\b.prt.*", 0, {}},
      {{"old.dir/a.prt.1"}, u"V:\\old.dir\\a.prt.*", u"V:\\old.dir\\b.prt.*", 0, {"old.dir/a.prt.1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(open_narrow(row.from) + " -> " + open_narrow(row.to));
    TempDir fresh;
    // Maps V: anew for each row, so files left by one row cannot meet the next row's names.
    ASSERT_EQ(0, emu_drive_map('V', fresh.path().c_str()));
    for (const char* name : row.before) {
      if (std::string(name).find('/') != std::string::npos) fresh.mkdir("old.dir");
      ASSERT_TRUE(fresh.touch(name));
    }
    EXPECT_EQ(row.result, File_rename(row.from, row.to));
    for (const char* name : row.after) {
      struct stat st;
      EXPECT_EQ(0, stat((fresh / name).c_str(), &st)) << name;
    }
  }
  ConsoleCapture console;
  // The new name is valid, so the refusal comes from the 257 units of the old one.
  const std::u16string too_long(257, u'n');
  EXPECT_EQ(0, File_rename(too_long.c_str(), u"V:\\b.prt"));
  EXPECT_NE(std::string::npos, console.out.find("File_rename: invalid filenames :"));
}

// The steps build on each other: the failed replace must leave new/gone.txt for the next one to
// remove, and the folder is emptied before it is removed. dir_replace_by_name answers 0 for
// success, the empty and remove calls 1.
TEST_F(Versions, DirectoriesByName) {
  ASSERT_TRUE(dir_.mkdir("old"));
  ASSERT_TRUE(dir_.touch("old/keep.txt"));
  ASSERT_TRUE(dir_.mkdir("new"));
  ASSERT_TRUE(dir_.touch("new/gone.txt"));
  // A missing old directory: the new one stays.
  EXPECT_EQ(2, dir_replace_by_name("V:\\missing", "V:\\new"));
  EXPECT_TRUE(on_disk("new/gone.txt"));
  EXPECT_EQ(0, dir_replace_by_name("V:\\old", "V:\\new"));
  EXPECT_TRUE(on_disk("new/keep.txt"));
  EXPECT_FALSE(on_disk("new/gone.txt"));
  EXPECT_FALSE(on_disk("old"));
  EXPECT_EQ(9, dir_replace_by_name(nullptr, "V:\\new"));

  EXPECT_EQ(1, dir_empty_by_name("V:\\new", 0));
  EXPECT_TRUE(on_disk("new"));
  EXPECT_FALSE(on_disk("new/keep.txt"));
  EXPECT_EQ(1, dir_remove_by_name_w(u"V:\\new", 0));
  EXPECT_FALSE(on_disk("new"));
  // The folder is already gone, so removing it again answers 0.
  EXPECT_EQ(0, dir_remove_by_name("V:\\new", 0));
}

// A directory never replaces itself, its parent or its child, and a new
// directory that cannot be removed keeps the old one out: each refusal has
// its status and leaves every file as it was.
TEST_F(Versions, ReplacingDirectoriesLosesNothing) {
  using Tree = std::map<std::string, std::string>;
  // "<dir>" marks a folder, in the form TreeContents returns, so this map serves both to build the
  // tree and to compare it.
  const Tree before = {{"P", "<dir>"},   {"P/a.txt", "a"}, {"P/child", "<dir>"}, {"P/child/b.txt", "b"}, {"Q", "<dir>"},
                       {"Q/c.txt", "c"}, {"R", "<dir>"},   {"R/ro.txt", "r"},    {"R/sub", "<dir>"}};
  const struct {
    const char *old_dir, *new_dir;
    int32_t status;
    Tree after;  // empty: as before
  } rows[] = {
      {"V:\\P", "V:\\P", PFA_E_NOT_ALLOWED, {}},
      {"v:\\p\\", "V:\\P", PFA_E_NOT_ALLOWED, {}},
      {"V:\\P\\child", "V:\\P", PFA_E_NOT_ALLOWED, {}},
      {"V:\\P", "V:\\P\\child", PFA_E_NOT_ALLOWED, {}},
      {"V:\\P", "V:\\P\\child\\deeper", PFA_E_NOT_ALLOWED, {}},
      {"V:\\Q", "V:\\R", PFA_E_NO_ACCESS, {}},  // R holds a read-only file
      {"V:\\Q",
       "V:\\P\\child",
       PFA_E_NO_ERROR,
       {{"P", "<dir>"},
        {"P/a.txt", "a"},
        {"P/child", "<dir>"},
        {"P/child/c.txt", "c"},
        {"R", "<dir>"},
        {"R/ro.txt", "r"},
        {"R/sub", "<dir>"}}},
      {"V:\\P\\child",
       "V:\\Q",
       PFA_E_NO_ERROR,
       {{"P", "<dir>"},
        {"P/a.txt", "a"},
        {"Q", "<dir>"},
        {"Q/b.txt", "b"},
        {"R", "<dir>"},
        {"R/ro.txt", "r"},
        {"R/sub", "<dir>"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.old_dir) + " -> " + row.new_dir);
    TempDir fresh;
    ASSERT_EQ(0, emu_drive_map('V', fresh.path().c_str()));
    // The map runs in key order, and "P" sorts before "P/a.txt", so each folder exists before its
    // contents are made.
    for (const auto& [name, bytes] : before)
      ASSERT_TRUE(bytes == "<dir>" ? fresh.mkdir(name) : fresh.touch(name, name == "R/ro.txt" ? 0444 : 0644, bytes));
    // Fatal, because the rows that expect no change prove nothing unless the tree starts out
    // exactly as described.
    ASSERT_EQ(TreeContents(fresh.path()), before);
    EXPECT_EQ(row.status, dir_replace_by_name(row.old_dir, row.new_dir));
    // Compares the whole tree, not just the two folders named: after Q replaces P\child, b.txt and
    // Q are gone, c.txt is in P/child, and P/a.txt and R are untouched.
    EXPECT_EQ(TreeContents(fresh.path()), row.after.empty() ? before : row.after);
  }
}

}  // namespace
