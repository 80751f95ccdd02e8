// The scratch folders of child processes that end without their
// destructors (a fresh-process run, a forked child) are removed by the test
// program once those children have ended, and not before.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fresh_process.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_list.h"
#include "tests/support/temp_dir.h"

namespace {

// The pid of the program that owns the list in force, the same in the
// program and in its children; empty when there is none.
std::string ListOwner() {
  const char* value = getenv(kScratchListVariable);
  const std::string text = value != nullptr ? value : "";
  return text.substr(0, text.find(':'));
}

// The folders in the system's temporary folder that this program's sweep
// cases made, by path.
std::vector<std::string> SweepCaseFolders() {
  const std::string folder = SystemTempFolder(), prefix = "qev_test_sweep_" + ListOwner() + "_";
  std::vector<std::string> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;)
    if (std::string(entry->d_name).rfind(prefix, 0) == 0) found.push_back(folder + "/" + entry->d_name);
  closedir(dir);
  return found;
}

bool OwnsTheList() { return ListOwner() == std::to_string(getpid()); }

class ScratchSweepTest : public testing::Test {
 protected:
  // Made again in the fresh-process child, which never removes it.
  TempDir scratch_{"qev_test_sweep_" + ListOwner() + "_"};
};

TEST_F(ScratchSweepTest, FoldersOfChildrenThatEndedWithoutDestructorsGo) {
  if (getenv("FRESH_PROCESS_INLINE") != nullptr) GTEST_SKIP() << "needs a child process";
  in_fresh_process([] {});
  // Only the test program goes on from here: the fresh process has ended.
  if (!OwnsTheList()) GTEST_SKIP() << "the list is not this process's";
  const ChildResult forked = RunForked([]() -> int {
    TempDir made("qev_test_sweep_" + ListOwner() + "_");
    _exit(made.path().empty() ? 1 : 0);
  });
  ASSERT_EQ(forked.status, 0) << forked.out;
  ASSERT_EQ(SweepCaseFolders().size(), 3u) << "this case's, the fresh process's and the forked child's";

  SweepScratchFolders();
  EXPECT_EQ(SweepCaseFolders(), std::vector<std::string>{scratch_.path()});
}

TEST_F(ScratchSweepTest, AFolderStaysWhileItsMakerRuns) {
  if (!OwnsTheList()) GTEST_SKIP() << "the list is not this process's";
  int ready[2], go[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Waits for the test program to close its end of `go`.
    close(ready[0]);
    close(go[1]);
    TempDir made("qev_test_sweep_" + ListOwner() + "_");
    char byte = made.path().empty() ? 'n' : 'y';
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) < 0) _exit(2);
    _exit(0);
  }
  close(ready[1]);
  close(go[0]);
  // No early return until the child is waited for.
  char made = 0;
  EXPECT_EQ(read(ready[0], &made, 1), 1);
  EXPECT_EQ(made, 'y');

  SweepScratchFolders();
  EXPECT_EQ(SweepCaseFolders().size(), 2u) << "the running child's folder was removed";

  close(go[1]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SweepScratchFolders();
  EXPECT_EQ(SweepCaseFolders(), std::vector<std::string>{scratch_.path()});
  close(ready[0]);
}

}  // namespace
