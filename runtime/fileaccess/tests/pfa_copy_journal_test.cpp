// pfa_copy_file onto root's own file in a folder everyone may write
// (sticky), where another user put a file, a link or a folder at the name
// of the target's journal: the copy, onto a target of one name (beside)
// or of two (in place, its journal then in the caller's own folder),
// succeeds, and the entry stays as it was.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::string pattern(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i / 7 + i % 13) % 29);
  return bytes;
}

std::string bytes_of(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

int32_t copy(const std::string& from, const std::string& to) {
  pfa* source = pfa_new_from_name(from.c_str());
  pfa* target = pfa_new_from_name(to.c_str());
  const int32_t status = source != nullptr && target != nullptr ? pfa_copy_file(source, 1, target, 0) : -1;
  pfa_dispose(&source);
  pfa_dispose(&target);
  return status;
}

TEST(PfaCopyJournal, AnotherUsersEntryAtTheJournalsNameBlocksNoCopy) {
  uid_t uid = 0;
  gid_t gid = 0;
  ASSERT_TRUE(nobody_ids(&uid, &gid));
  TempDir dir{"pfa_journal_", MemoryFolder()};
  TempDir state{"pfa_journal_state_", MemoryFolder()};
  const ScopedEnv state_home{"XDG_STATE_HOME", state.path().c_str()};
  const std::string own = state / "qevparts/journals";
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  const std::string old_bytes = pattern(90000, '!'), new_bytes = pattern(70000, 'A');
  const std::string journal = dir / ".dst.emu_journal";
  const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
      {"a file",
       [&] { return dir.touch(".dst.emu_journal", 0644, "theirs") && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a link", [&] { return symlink("dst", journal.c_str()) == 0 && lchown(journal.c_str(), uid, gid) == 0; }},
      {"a folder", [&] { return dir.mkdir(".dst.emu_journal") && lchown(journal.c_str(), uid, gid) == 0; }},
  };
  for (const auto& [what, plant] : rows) {
    for (const bool two_names : {false, true}) {
      SCOPED_TRACE(std::string(what) + (two_names ? ", a target of two names" : ", a target of one name"));
      for (const std::string& name : FolderNames(dir.path()))
        if (rmdir((dir / name).c_str()) != 0) unlink((dir / name).c_str());
      ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
      ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
      if (two_names) ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
      ASSERT_TRUE(plant());
      struct stat before;
      ASSERT_EQ(lstat(journal.c_str(), &before), 0);
      // A link's bytes are those of the file it names, the target here.
      const bool is_link = S_ISLNK(before.st_mode);
      const std::string planted = is_link ? "" : bytes_of(journal);
      EXPECT_EQ(copy(dir / "src", dir / "dst"), PFA_E_NO_ERROR);
      EXPECT_TRUE(bytes_of(dir / "dst") == new_bytes);
      if (two_names) EXPECT_TRUE(bytes_of(dir / "alias") == new_bytes) << "written in place";
      struct stat after;
      ASSERT_EQ(lstat(journal.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_TRUE((is_link ? "" : bytes_of(journal)) == planted);
      char link_target[64] = "";
      if (S_ISLNK(after.st_mode)) readlink(journal.c_str(), link_target, sizeof link_target - 1);
      EXPECT_STREQ(link_target, is_link ? "dst" : "");
      std::set<std::string> expected{"dst", "src", ".dst.emu_journal"};
      if (two_names) expected.insert("alias");
      EXPECT_EQ(FolderNames(dir.path()), expected);
      EXPECT_EQ(FolderNames(own), std::set<std::string>{});
    }
  }
}

}  // namespace
