// A folder moved entry by entry (the way a volume that cannot rename a
// folder over another is served): whole at the new name, or, when any
// system call of the move fails, whole at the old one with nothing made at
// the new name; and a name already taken is never entered.
#include <errno.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emu/win32/core/move_folder_entries.h"
#include "emu/win32/core/sys_seam.h"
#include "tests/support/temp_dir.h"

namespace {

class MoveFolderEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.mkdir("src"));
    ASSERT_TRUE(dir.write("src/a.txt", "a"));
    ASSERT_TRUE(dir.write("src/.hidden", "h"));
    ASSERT_TRUE(dir.mkdir("src/sub"));
    ASSERT_TRUE(dir.write("src/sub/b.txt", "b"));
    ASSERT_TRUE(dir.mkdir("src/sub/empty"));
    ASSERT_TRUE(dir.mkdir("src/sub/deep"));
    ASSERT_TRUE(dir.write("src/sub/deep/c.txt", "c"));
  }
  void TearDown() override { emu_sys_fault_arm(0, 0); }
  // The tree below a folder of dir, or empty when it is not there.
  std::map<std::string, std::string> tree(const std::string& rel) const { return TreeContents(dir / rel); }
  int move(const char* from, const char* to) const {
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int rc = emu_move_folder_entries(fd, from, fd, to);
    const int err = errno;
    close(fd);
    errno = err;
    return rc;
  }
  TempDir dir;
};

TEST_F(MoveFolderEntries, EveryFailedCallLeavesTheFolderWholeWhereItWas) {
  const auto whole = tree("src");
  for (int64_t nth = 1;; ++nth) {
    emu_sys_fault_arm(nth, EIO);
    const int rc = move("src", "dst");
    const bool fired = emu_sys_fault_fired() != 0;
    emu_sys_fault_arm(0, 0);
    if (!fired) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(tree("dst"), whole);
      EXPECT_FALSE(FolderNames(dir.path()).count("src"));
      EXPECT_GT(nth, 10) << "the loop reached every call";
      break;
    }
    // A failed removal of the emptied source or of the made folder on the
    // way back may leave an empty folder; never an entry in two places or
    // none.
    if (rc == 0) {
      EXPECT_EQ(tree("dst"), whole) << "call " << nth;
      if (FolderNames(dir.path()).count("src")) EXPECT_TRUE(tree("src").empty()) << "call " << nth;
    } else {
      EXPECT_EQ(errno, EIO) << "call " << nth;
      EXPECT_EQ(tree("src"), whole) << "call " << nth;
      if (FolderNames(dir.path()).count("dst")) EXPECT_TRUE(tree("dst").empty()) << "call " << nth;
    }
    RemoveTree(dir / "dst");
    if (!FolderNames(dir.path()).count("src")) {
      SetUp();
    }
  }
}

TEST_F(MoveFolderEntries, ANameTakenIsLeftAsItWas) {
  ASSERT_TRUE(dir.write("dst", "another's file"));
  const auto whole = tree("src");
  EXPECT_EQ(move("src", "dst"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.read("dst"), "another's file");
  EXPECT_EQ(tree("src"), whole);
}

}  // namespace
