// The case-free lookup of names kept current while folders change, by our
// own calls or behind our back: the same answers whether the folder is
// small (read on every lookup) or large (its names kept).
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/folder_spellings.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace {

// Drive K: on a folder "box" of a temporary directory, holding `fillers`
// files besides the ones a test makes.
class FolderSpellings : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.mkdir("box"));
    for (int i = 0; i < GetParam(); ++i) ASSERT_TRUE(tmp.touch("box/filler" + std::to_string(i)));
    ASSERT_EQ(emu_drive_map('K', box().c_str()), 0);
  }
  void TearDown() override { emu_drive_map('K', nullptr); }

  std::string box() const { return tmp / "box"; }
  // The Linux path for a name on K:, with the folder's path cut off.
  std::string Linux(const std::string& name) const {
    char out[4096];
    if (emu_path_to_linux(name.c_str(), out, sizeof out) != 0) return "(error)";
    const std::string path = out;
    return path.compare(0, box().size(), box()) == 0 ? path.substr(box().size()) : path;
  }
  bool Outside(const std::string& command) const { return system(("cd '" + box() + "' && " + command).c_str()) == 0; }

  TempDir tmp;
};

TEST_P(FolderSpellings, FollowChangesMadeByUsAndBehindOurBack) {
  ASSERT_TRUE(tmp.touch("box/Mixed.Txt"));
  struct Step {
    const char* change;          // a shell command run in the folder, or null
    std::function<bool()> ours;  // a change through our calls, or null
    const char* name;
    const char* expected;
  } steps[] = {
      {nullptr, nullptr, "K:\\MIXED.TXT", "/Mixed.Txt"},
      {"touch NEW.txt", nullptr, "K:\\new.TXT", "/NEW.txt"},
      // Several spellings: the smallest by byte order, again once it goes.
      {"touch Another.dat ANOTHER.dat", nullptr, "K:\\another.DAT", "/ANOTHER.dat"},
      {"rm ANOTHER.dat", nullptr, "K:\\another.DAT", "/Another.dat"},
      {"mv Mixed.Txt mixed.TXT", nullptr, "K:\\MIXED.txt", "/mixed.TXT"},
      {"rm mixed.TXT", nullptr, "K:\\MIXED.TXT", "/MIXED.TXT"},
      {"mkdir Sub && touch Sub/Deep.txt", nullptr, "K:\\SUB\\DEEP.TXT", "/Sub/Deep.txt"},
      {"mv Sub Sub2 && mkdir sub && touch sub/deep.TXT", nullptr, "K:\\SUB\\DEEP.TXT", "/sub/deep.TXT"},
      {nullptr, [] { return MoveFileA("K:\\new.txt", "K:\\Moved.TXT") != 0; }, "K:\\MOVED.txt", "/Moved.TXT"},
      {nullptr, [] { return DeleteFileA("K:\\moved.txt") != 0; }, "K:\\MOVED.txt", "/MOVED.txt"},
      // A file replaced whole: its new bytes and the old take each other's
      // names, and the name stays.
      {"touch Kept.txt", [] { return CopyFileA("K:\\another.dat", "K:\\kept.TXT", FALSE) != 0; }, "K:\\KEPT.txt",
       "/Kept.txt"},
      {nullptr, [] { return CreateDirectoryA("K:\\Made", nullptr) != 0; }, "K:\\MADE\\x", "/Made/x"},
      {nullptr, [] { return RemoveDirectoryA("K:\\made") != 0; }, "K:\\MADE\\x", "/MADE/x"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.change != nullptr ? s.change : "our change") + " then " + s.name);
    if (s.change != nullptr) {
      ASSERT_TRUE(Outside(s.change));
    }
    if (s.ours) {
      ASSERT_TRUE(s.ours());
    }
    EXPECT_EQ(Linux(s.name), s.expected);
  }
  if (GetParam() >= EMU_FOLDER_SPELLINGS_KEPT_FROM) {
    EXPECT_GT(emu_folder_spellings_kept(), 0u);
  }
}

TEST_P(FolderSpellings, AnotherFolderAtThePathIsReadAfresh) {
  ASSERT_TRUE(tmp.touch("box/Old.txt"));
  EXPECT_EQ(Linux("K:\\OLD.TXT"), "/Old.txt");
  // The folder goes away and another one takes its path.
  ASSERT_EQ(rename(box().c_str(), (tmp / "gone").c_str()), 0);
  ASSERT_TRUE(tmp.mkdir("box"));
  for (int i = 0; i < GetParam(); ++i) ASSERT_TRUE(tmp.touch("box/other" + std::to_string(i)));
  ASSERT_TRUE(tmp.touch("box/OLD.txt"));
  EXPECT_EQ(Linux("K:\\old.TXT"), "/OLD.txt");
  EXPECT_EQ(Linux("K:\\OTHER0"), "/other0");
}

TEST_P(FolderSpellings, AChildMadeByForkLeavesItsParentsLookupsRight) {
  ASSERT_TRUE(tmp.touch("box/Start.txt"));
  EXPECT_EQ(Linux("K:\\START.TXT"), "/Start.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Changes seen by the child, which then ends without its exit handlers.
    FILE* made = fopen((box() + "/Kid.txt").c_str(), "w");
    if (made != nullptr) fclose(made);
    _exit(Linux("K:\\KID.TXT") == "/Kid.txt" && Linux("K:\\START.TXT") == "/Start.txt" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Linux("K:\\KID.TXT"), "/Kid.txt");
  ASSERT_TRUE(Outside("mv Start.txt START.txt"));
  EXPECT_EQ(Linux("K:\\start.txt"), "/START.txt");
}

// A small folder and one large enough for its names to be kept.
INSTANTIATE_TEST_SUITE_P(Sizes, FolderSpellings, ::testing::Values(2, EMU_FOLDER_SPELLINGS_KEPT_FROM + 8));

}  // namespace
