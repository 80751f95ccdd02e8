/*
 * Runs a copy over dst once for each mix of five entry names, three kinds of planted entry and one
 * or two names for the target, 30 rounds in all. Each round empties the folder, builds it anew,
 * records the planted entry with lstat, copies, and then compares the contents, the entry and the
 * folder listing. A failed ASSERT ends the whole table, while a failed EXPECT lets the later
 * rounds go on.
 */
#include "tests/support/planted_entries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support/as_nobody.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

void ExpectPlantedEntriesBlockNoCopy(
    const TempDir& dir, const std::string& own,
    const std::function<std::string(const std::string& from, const std::string& to)>& copy) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  const std::string old_bytes = FilePattern(90000, '!'), new_bytes = FilePattern(70000, 'A');
  std::string planted_name, entry;
  struct Row {
    const char* what;
    std::function<bool()> plant;
  };
  // The lambdas read planted_name and entry by reference, so both must be set before plant runs.
  // lchown changes the link itself, where chown would give dst away.
  const std::vector<Row> rows = {
      {"a file", [&] { return dir.touch(planted_name, 0644, "theirs") && lchown(entry.c_str(), uid, gid) == 0; }},
      {"a link", [&] { return symlink("dst", entry.c_str()) == 0 && lchown(entry.c_str(), uid, gid) == 0; }},
      {"a folder", [&] { return dir.mkdir(planted_name) && lchown(entry.c_str(), uid, gid) == 0; }},
  };
  for (const char* at : {".dst.emu_journal", ".dst.emu_jnew", ".dst.emu_new", ".dst.emu_old", ".dst.emu_off"}) {
    for (const Row& row : rows) {
      for (const bool two_names : {false, true}) {
        planted_name = at;
        entry = dir / planted_name;
        SCOPED_TRACE(
            std::string(row.what) + " at " + at + (two_names ? ", a target of two names" : ", a target of one name"));
        for (const std::string& name : FolderNames(dir.path()))
          if (rmdir((dir / name).c_str()) != 0) unlink((dir / name).c_str());
        ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
        ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
        // alias shares dst's inode: replacing dst by a rename would leave alias with the old
        // bytes, which the check after the copy catches.
        if (two_names) ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
        ASSERT_TRUE(row.plant());
        struct stat before;
        ASSERT_EQ(lstat(entry.c_str(), &before), 0);
        // A link's bytes are those of the file it names, the target here.
        const bool is_link = S_ISLNK(before.st_mode);
        const std::string planted = is_link ? "" : FileBytes(entry);
        EXPECT_EQ(copy(dir / "src", dir / "dst"), "");
        EXPECT_TRUE(FileBytes(dir / "dst") == new_bytes);
        if (two_names) EXPECT_TRUE(FileBytes(dir / "alias") == new_bytes) << "written in place";
        struct stat after;
        ASSERT_EQ(lstat(entry.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_TRUE((is_link ? "" : FileBytes(entry)) == planted);
        // readlink adds no terminator; the zeroed buffer, one byte longer than the limit passed,
        // supplies it.
        char link_target[64] = "";
        if (S_ISLNK(after.st_mode)) readlink(entry.c_str(), link_target, sizeof link_target - 1);
        EXPECT_STREQ(link_target, is_link ? "dst" : "");
        std::set<std::string> expected{"dst", "src", planted_name};
        if (two_names) expected.insert("alias");
        // Comparing the exact listing also catches a journal or half-made copy left beside dst.
        EXPECT_EQ(FolderNames(dir.path()), expected);
        EXPECT_EQ(FolderNames(own), std::set<std::string>{});
      }
    }
  }
}
