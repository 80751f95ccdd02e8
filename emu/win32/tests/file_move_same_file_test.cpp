// A move onto another name of the same file (a hard link): with
// MOVEFILE_REPLACE_EXISTING the source name goes and the file stays under
// the target's, whatever the target's spelling or folder; without it the
// answer is ERROR_ALREADY_EXISTS and nothing changes. The same entry
// reached through a linked folder is no second name and stays.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "emu/win32/files/path.h"
#include "emu/win32/win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace move_same_file {
namespace {

const std::string kBytes = "the file under two names";

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// An entry point moving the Windows name from to the Windows name to.
struct Mover {
  const char* name;
  bool replaces;  // asks to replace an existing target
  std::function<BOOL(const std::string& from, const std::string& to)> run;
};

const Mover kMovers[] = {
    {"MoveFileExW, replacing", true,
     [](const std::string& f, const std::string& t) {
       return MoveFileExW(wide(f).c_str(), wide(t).c_str(), MOVEFILE_REPLACE_EXISTING);
     }},
    {"MoveFileExA, replacing and copying", true,
     [](const std::string& f, const std::string& t) {
       return MoveFileExA(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
     }},
    {"MoveFileExW", false,
     [](const std::string& f, const std::string& t) { return MoveFileExW(wide(f).c_str(), wide(t).c_str(), 0); }},
    {"MoveFileW", false,
     [](const std::string& f, const std::string& t) { return MoveFileW(wide(f).c_str(), wide(t).c_str()); }},
    {"MoveFileA", false, [](const std::string& f, const std::string& t) { return MoveFileA(f.c_str(), t.c_str()); }},
};

class MoveSameFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_EQ(emu_drive_map('T', dir_.path().c_str()), 0);
  }
  void TearDown() override { emu_drive_map('T', nullptr); }
  // f.txt and its hard link at link (below the folder), nothing else.
  void Lay(const std::string& link) {
    RemoveTree(dir_ / "sub");
    unlink((dir_ / "f.txt").c_str());
    unlink((dir_ / "hl.txt").c_str());
    unlink((dir_ / "ln").c_str());
    ASSERT_TRUE(dir_.mkdir("sub"));
    ASSERT_EQ(symlink("sub", (dir_ / "ln").c_str()), 0);
    ASSERT_TRUE(dir_.touch("f.txt", 0644, kBytes));
    ASSERT_EQ(::link((dir_ / "f.txt").c_str(), (dir_ / link).c_str()), 0);
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat((dir_ / rel).c_str(), &st) == 0;
  }
  nlink_t Links(const std::string& rel) const {
    struct stat st;
    return lstat((dir_ / rel).c_str(), &st) == 0 ? st.st_nlink : 0;
  }
  TempDir dir_;
};

TEST_F(MoveSameFile, TheSourceNameGoesOnlyWhenReplacing) {
  const struct {
    const char* what;
    const char* link;    // the second name, below the folder
    const char* target;  // as the move spells it
  } cases[] = {
      {"beside it", "hl.txt", "T:\\hl.txt"},
      {"beside it, in other letter case", "hl.txt", "T:\\HL.TXT"},
      {"in another folder", "sub/hl.txt", "T:\\sub\\hl.txt"},
      {"in another folder, in other letter case", "sub/hl.txt", "T:\\SUB\\Hl.Txt"},
  };
  for (const Mover& m : kMovers)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ", a hard link " + c.what);
      ASSERT_NO_FATAL_FAILURE(Lay(c.link));
      SetLastError(0);
      const BOOL moved = m.run("T:\\f.txt", c.target);
      if (m.replaces) {
        EXPECT_TRUE(moved);
        EXPECT_FALSE(Exists("f.txt")) << "the source name goes";
        EXPECT_EQ(Links(c.link), 1u);
      } else {
        EXPECT_FALSE(moved);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(FileBytes(dir_ / "f.txt"), kBytes);
        EXPECT_EQ(Links(c.link), 2u) << "both names stay";
      }
      EXPECT_EQ(FileBytes(dir_ / c.link), kBytes);
      std::set<std::string> names = {"ln", "sub"};
      if (!moved) names.insert("f.txt");
      if (std::string(c.link) == "hl.txt") names.insert("hl.txt");
      EXPECT_EQ(FolderNames(dir_.path()), names);
    }
}

// Two names of one entry, not two entries of one file: nothing to remove.
TEST_F(MoveSameFile, TheSameEntryThroughALinkedFolderStays) {
  for (const Mover& m : kMovers) {
    if (!m.replaces) continue;
    SCOPED_TRACE(m.name);
    ASSERT_NO_FATAL_FAILURE(Lay("sub/hl.txt"));
    EXPECT_TRUE(m.run("T:\\sub\\hl.txt", "T:\\ln\\hl.txt"));
    EXPECT_EQ(FileBytes(dir_ / "sub/hl.txt"), kBytes);
    EXPECT_EQ(Links("sub/hl.txt"), 2u);
  }
}

}  // namespace
}  // namespace move_same_file
