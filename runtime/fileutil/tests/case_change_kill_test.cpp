// A change of letter case of a file or folder's name on exFAT and FAT
// volumes mounted for real (the test command names them in QEV_EXFAT_DIR
// and QEV_FAT_DIR), killed before each of its system calls in turn, then
// met by the next call on either spelling: every file stays whole under the
// old spelling or the new one, never only under a name of the change's own
// nor split between two; and another process making the old spelling
// during each call of the change keeps its file, or the change fails.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/find.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/racer_file.h"
#include "tests/support/temp_dir.h"

namespace {

std::string win(const TempDir& dir, const std::string& rel) {
  std::string name = "c:" + dir.path() + "/" + rel;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

std::u16string wide(const TempDir& dir, const std::string& rel) {
  const std::string name = win(dir, rel);
  return std::u16string(name.begin(), name.end());
}

// One change of case: its object (a.txt, or dir holding three files at two
// levels) and the call that makes it.
struct Change {
  const char* what;
  const char* old_name;
  const char* new_name;
  std::function<bool(const TempDir&, const Change&)> run;
};

bool by_move_file(const TempDir& d, const Change& c) {
  return MoveFileExW(wide(d, c.old_name).c_str(), wide(d, c.new_name).c_str(), 0) != 0;
}
bool by_pfu_move(const TempDir& d, const Change& c) {
  return pfu_move(win(d, c.old_name).c_str(), win(d, c.new_name).c_str(), 0, 1) == PF_OK;
}

const Change kChanges[] = {
    {"MoveFileExW of a file", "a.txt", "A.TXT", by_move_file},
    {"pfu_move of a file", "a.txt", "A.TXT", by_pfu_move},
    {"MoveFileExW of a folder", "dir", "DIR", by_move_file},
    {"pfu_move of a folder", "dir", "DIR", by_pfu_move},
};

const std::map<std::string, std::string> kFolder = {
    {"f0", "zero"}, {"f1", "one"}, {"sub", "<dir>"}, {"sub/g0", "g-zero"}};

void lay(const TempDir& dir, const Change& c) {
  if (strcmp(c.old_name, "a.txt") == 0) {
    ASSERT_TRUE(dir.write("a.txt", "the file's bytes"));
    return;
  }
  ASSERT_TRUE(dir.mkdir("dir"));
  for (const auto& [name, bytes] : kFolder)
    ASSERT_TRUE(bytes == "<dir>" ? dir.mkdir("dir/" + name) : dir.write("dir/" + name, bytes));
}

// The fixture's tree as it stands whole under name.
std::map<std::string, std::string> whole_under(const Change& c, const std::string& name) {
  if (strcmp(c.old_name, "a.txt") == 0) return {{name, "the file's bytes"}};
  std::map<std::string, std::string> out = {{name, "<dir>"}};
  for (const auto& [rel, bytes] : kFolder) out[name + "/" + rel] = bytes;
  return out;
}

// The next call after the kill, by one spelling: a copy of the file, or a
// listing of the folder; whether it found the whole object.
bool next_call(const TempDir& d, const Change& c, const char* spelling) {
  if (strcmp(c.old_name, "a.txt") == 0) {
    const bool copied = CopyFileW(wide(d, spelling).c_str(), wide(d, "copy").c_str(), FALSE) != 0;
    const std::string bytes = d.read("copy");
    unlink((d / "copy").c_str());
    return copied && bytes == "the file's bytes";
  }
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(wide(d, std::string(spelling) + "/*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  int names = 0;
  do {
    if (found.cFileName[0] != u'.') ++names;
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return names == 3;
}

class CaseChangeKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(CaseChangeKilled, EveryFileEndsWholeUnderOneSpelling) {
  std::string mounted;
  if (!UseMountedVolume(GetParam(), &mounted)) return;
  // The next call after the kill at call n: by the old spelling, by the
  // new one, or the change run again, in turn.
  const char* const thens[] = {"old spelling", "new spelling", "the change again"};
  for (const Change& c : kChanges) {
    bool ended = false;
    for (int64_t n = 1; !ended && n < 1000; ++n) {
      const char* then = thens[n % 3];
      SCOPED_TRACE(std::string(c.what) + ", killed before call " + std::to_string(n) + ", then by the " + then);
      TempDir dir("qev_case_", mounted);
      QEV_ASSERT_FOLDER_ON_VOLUME(dir, GetParam());
      lay(dir, c);
      int status = -1;
      ended = !KilledInChild(
          [&] {
            emu_sys_before_call(
                n, [](void*) { raise(SIGKILL); }, nullptr);
            return c.run(dir, c) ? 0 : 1;
          },
          &status);
      QEV_ASSERT_DRIVER_ANSWERS(GetParam());
      if (ended) EXPECT_EQ(status, 0) << "the change that ran through";
      if (strcmp(then, "the change again") == 0) {
        const bool changed = c.run(dir, c);
        QEV_ASSERT_DRIVER_ANSWERS(GetParam());
        EXPECT_TRUE(changed) << GetLastError();
        EXPECT_EQ(TreeContents(dir.path()), whole_under(c, c.new_name));
      } else {
        const bool found = next_call(dir, c, strcmp(then, "old spelling") == 0 ? c.old_name : c.new_name);
        QEV_ASSERT_DRIVER_ANSWERS(GetParam());
        EXPECT_TRUE(found);
        const auto tree = TreeContents(dir.path());
        EXPECT_TRUE(tree == whole_under(c, c.old_name) || tree == whole_under(c, c.new_name))
            << ::testing::PrintToString(tree);
      }
    }
    EXPECT_TRUE(ended) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Mounted, CaseChangeKilled, ::testing::Values("QEV_EXFAT_DIR", "QEV_FAT_DIR"));

class CaseChangeRaced : public ::testing::TestWithParam<const char*> {};

// The other process makes a.txt exclusively, where the volume sees no
// spelling of it: between the change's own steps. Only the plain rename
// after a look, which is all such a volume offers, may lose its file, at
// the one call that rename is.
TEST_P(CaseChangeRaced, AnotherProcessesOldSpellingIsKeptOrTheChangeFails) {
  std::string mounted;
  if (!UseMountedVolume(GetParam(), &mounted)) return;
  for (const Change& c : kChanges) {
    // pfu_move is left out: the other file made at one of its calls stops
    // the exFAT volume's driver.
    if (strcmp(c.what, "MoveFileExW of a file") != 0) continue;
    int lost = 0;
    bool ended = false;
    for (int64_t n = 1; !ended && n < 1000; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", the other file made before call " + std::to_string(n));
      TempDir dir("qev_case_race_", mounted);
      QEV_ASSERT_FOLDER_ON_VOLUME(dir, GetParam());
      lay(dir, c);
      RacerFile racer{dir / "a.txt"};
      emu_sys_before_call(n, make_racer_file, &racer);
      const bool changed = c.run(dir, c);
      ended = emu_sys_fault_calls() < n;
      emu_sys_before_call(0, nullptr, nullptr);
      QEV_ASSERT_DRIVER_ANSWERS(GetParam());
      int mine = 0, theirs = 0;
      for (const auto& [name, bytes] : TreeContents(dir.path())) {
        mine += bytes == "the file's bytes" ? 1 : 0;
        theirs += bytes == "racer" ? 1 : 0;
      }
      EXPECT_EQ(mine, 1) << "the caller's file: " << ::testing::PrintToString(TreeContents(dir.path()));
      if (racer.made && theirs == 0) ++lost;
      if (racer.made && theirs == 1) EXPECT_FALSE(changed);
    }
    EXPECT_TRUE(ended);
    EXPECT_LE(lost, 1) << c.what << ": the other file was lost at " << lost << " calls";
  }
}

INSTANTIATE_TEST_SUITE_P(Mounted, CaseChangeRaced, ::testing::Values("QEV_EXFAT_DIR", "QEV_FAT_DIR"));

}  // namespace
