// Whole-object operations by name on real folders, with one object spelled
// two ways (a share and a drive, a link in a parent, a hard link): refused
// with every file as before; and a replacement whose move fails keeps both
// folders whole.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using Tree = std::map<std::string, std::string>;

// Every name of a tree, dot names included: a temporary of any kind left
// behind shows among them.
std::set<std::string> names_of(const Tree& tree) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : tree) names.insert(name);
  return names;
}

// A folder "data" on a temporary root, shared as \\srv\share, with
// p/child/b.txt, a link lnk -> p, a.txt and its hard link h.txt.
class SpelledTwice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_set_network_root(net.path().c_str()), 0);
    ASSERT_TRUE(net.mkdir("srv"));
    ASSERT_TRUE(root.mkdir("data"));
    ASSERT_EQ(symlink((root / "data").c_str(), (net / "srv/share").c_str()), 0);
    ASSERT_TRUE(root.mkdir("data/p"));
    ASSERT_TRUE(root.mkdir("data/p/child"));
    ASSERT_TRUE(root.touch("data/p/child/b.txt", 0644, "b"));
    ASSERT_TRUE(root.touch("data/a.txt", 0644, "a"));
    ASSERT_EQ(link((root / "data/a.txt").c_str(), (root / "data/h.txt").c_str()), 0);
    ASSERT_EQ(symlink("p", (root / "data/lnk").c_str()), 0);
    before = TreeContents(root.path());
  }
  void TearDown() override { emu_set_network_root(nullptr); }
  std::string c(const std::string& rel) const { return "c:" + (root / rel); }
  TempDir root, net;
  Tree before;
};

TEST_F(SpelledTwice, ADirectoryNeverReplacesItselfOrAnAncestorUnderAnotherSpelling) {
  const struct {
    const char* what;
    std::string old_dir, new_dir;
  } rows[] = {
      {"link in a parent", c("data/lnk/child"), c("data/p")},
      {"share and drive of one folder", "\\\\srv\\share\\p", c("data/p")},
      {"ancestor as a share path", c("data/p/child"), "\\\\srv\\share\\p"},
      {"child through a link", c("data/p"), c("data/lnk/child")},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(dir_replace_by_name(row.old_dir.c_str(), row.new_dir.c_str()), PFA_E_NOT_ALLOWED) << row.what;
    EXPECT_EQ(TreeContents(root.path()), before) << row.what;
  }
}

TEST_F(SpelledTwice, AFileIsNeverCopiedOrMovedOntoItself) {
  const struct {
    const char* what;
    std::string from, to;
  } rows[] = {
      {"drive to share", c("data/a.txt"), "\\\\srv\\share\\a.txt"},
      {"share to drive", "\\\\srv\\share\\a.txt", c("data/a.txt")},
      {"onto a hard link through the share", c("data/a.txt"), "\\\\srv\\share\\h.txt"},
      {"through a link in a parent", c("data/lnk/child/b.txt"), "\\\\srv\\share\\p\\child\\b.txt"},
  };
  for (const auto& row : rows) {
    const std::u16string from(row.from.begin(), row.from.end()), to(row.to.begin(), row.to.end());
    EXPECT_EQ(copy_file_by_wnames(from.c_str(), to.c_str()), 0) << row.what;
    EXPECT_EQ(TreeContents(root.path()), before) << row.what;
    EXPECT_EQ(rename_file_by_name(row.from.c_str(), row.to.c_str()), PFA_E_NOT_ALLOWED) << row.what;
    EXPECT_EQ(TreeContents(root.path()), before) << row.what;
  }
}

TEST_F(SpelledTwice, CopiesAcrossLocationsReplaceTheTargetWhole) {
  ASSERT_TRUE(root.touch("data/new.txt", 0644, "newer"));
  const std::string target = c("data/p/child/b.txt");
  const std::u16string wide_target(target.begin(), target.end());
  EXPECT_EQ(copy_file_by_wnames(u"\\\\srv\\share\\new.txt", wide_target.c_str()), 1);
  EXPECT_EQ(root.read("data/p/child/b.txt"), "newer");
  std::set<std::string> names = names_of(before);
  names.insert("data/new.txt");
  EXPECT_EQ(names_of(TreeContents(root.path())), names) << "no temporary is left";
}

// Where a replacement beside the target would lose the target's other
// names (hard links), the copy writes the target in place: every name of
// it then reads the new bytes.
TEST_F(SpelledTwice, ACopyOntoAFileWithOtherNamesWritesItInPlace) {
  ASSERT_TRUE(root.touch("data/new.txt", 0644, "newer"));
  ASSERT_TRUE(root.touch("data/t.txt", 0644, "old"));
  ASSERT_EQ(link((root / "data/t.txt").c_str(), (root / "data/t2.txt").c_str()), 0);
  const struct {
    const char* what;
    std::string from, to;
  } rows[] = {
      {"drive to drive", c("data/new.txt"), c("data/t.txt")},
      {"share to drive", "\\\\srv\\share\\new.txt", c("data/t.txt")},
      {"drive to share", c("data/new.txt"), "\\\\srv\\share\\t.txt"},
  };
  for (const auto& row : rows) {
    FILE* old = fopen((root / "data/t.txt").c_str(), "w");  // the same file, cut: both names
    ASSERT_NE(old, nullptr);
    fputs("old", old);
    fclose(old);
    const std::u16string from(row.from.begin(), row.from.end()), to(row.to.begin(), row.to.end());
    EXPECT_EQ(copy_file_by_wnames(from.c_str(), to.c_str()), 1) << row.what;
    EXPECT_EQ(root.read("data/t.txt"), "newer") << row.what;
    EXPECT_EQ(root.read("data/t2.txt"), "newer") << row.what;
  }
}

// A copy or a move from the drive to the share whose writes fail: the
// source stays, an existing target keeps its old bytes, a missing one is
// not made, and no temporary is left.
TEST_F(SpelledTwice, AFailedCopyToTheShareLeavesNoPartAndTheOldTarget) {
  ASSERT_TRUE(root.mkdir("src"));
  ASSERT_TRUE(root.touch("src/big.bin", 0644, std::string(8192, 'x')));
  before = TreeContents(root.path());
  const std::string from = c("src/big.bin");
  const std::u16string wide_from(from.begin(), from.end());
  const struct {
    const char* what;
    const char* target;
    bool move;
  } rows[] = {
      {"copy over an existing file", "\\\\srv\\share\\p\\child\\b.txt", false},
      {"copy to a new name", "\\\\srv\\share\\fresh.bin", false},
      {"move over an existing file", "\\\\srv\\share\\p\\child\\b.txt", true},
      {"move to a new name", "\\\\srv\\share\\fresh.bin", true},
  };
  for (const auto& row : rows) {
    const std::string to = row.target;
    const std::u16string wide_to(to.begin(), to.end());
    const int answer = with_file_limit(1024, [&] {
      return row.move ? rename_file_by_name(from.c_str(), to.c_str())
                      : copy_file_by_wnames(wide_from.c_str(), wide_to.c_str());
    });
    // Failure is a copy's 0 (1 is done), a rename's non-zero status.
    EXPECT_EQ(answer != 0, row.move) << row.what;
    EXPECT_TRUE(TreeContents(root.path()) == before) << row.what;
  }
}

// The old folder cannot leave its parent (nobody may not write there): the
// new folder, moved aside first, comes back with every file.
TEST(DirReplace, AFailedMoveBringsTheNewFolderBack) {
  TempDir root;
  ASSERT_TRUE(root.mkdir("ro") && root.mkdir("ro/old") && root.touch("ro/old/o.txt", 0644, "o"));
  ASSERT_TRUE(root.mkdir("rw") && root.mkdir("rw/new") && root.touch("rw/new/n.txt", 0644, "n"));
  for (const char* name : {"", "ro", "ro/old", "ro/old/o.txt", "rw", "rw/new", "rw/new/n.txt"})
    ASSERT_TRUE(give_to_nobody(root / name));
  chmod(root.path().c_str(), 0755);
  chmod((root / "ro").c_str(), 0555);
  const Tree before = TreeContents(root.path());
  const std::string old_dir = "c:" + (root / "ro/old"), new_dir = "c:" + (root / "rw/new");
  std::string answer;
  ASSERT_TRUE(
      run_as_nobody([&] { return std::to_string(dir_replace_by_name(old_dir.c_str(), new_dir.c_str())); }, &answer));
  EXPECT_NE(answer, "0");
  EXPECT_EQ(TreeContents(root.path()), before);
  chmod((root / "ro").c_str(), 0755);
  EXPECT_EQ(dir_replace_by_name(old_dir.c_str(), new_dir.c_str()), 0);
  EXPECT_EQ(root.read("rw/new/o.txt"), "o");
  EXPECT_FALSE(TreeContents(root.path()).count("rw/new/n.txt"));
  std::set<std::string> names = names_of(before);
  for (const char* gone : {"ro/old", "ro/old/o.txt", "rw/new/n.txt"}) names.erase(gone);
  names.insert("rw/new/o.txt");
  EXPECT_EQ(names_of(TreeContents(root.path())), names) << "no temporary is left";
}

}  // namespace
