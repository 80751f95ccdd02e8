// The one replace (file_replace.h) through CopyFile and MoveFileEx, case by
// case: read-only carried onto a target with two names, a link at the
// target with one name and two, another user's link in a folder everyone
// may write, the order in which a move makes its target durable before the
// source goes, a replace where /proc is missing, and two processes copying
// onto one target while a third reads it.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/tests/copy_writers.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/seam_scopes.h"
#include "tests/support/temp_dir.h"

namespace replace_cases {
namespace {

const std::string kNew = std::string(50000, 'n') + "\n";
const std::string kOld = "the old target\n";

struct stat status_of(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

class FileReplaceCases : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('T', dir.path().c_str()), 0); }
  void TearDown() override { emu_drive_map('T', nullptr); }
  TempDir dir;
  TempDir outside{"emu_outside_"};
};

// A read-only source makes a read-only copy, written beside a target of
// one name and in place into one of two.
TEST_F(FileReplaceCases, ReadOnlyIsCarriedOntoATargetOfOneNameOrTwo) {
  for (const bool two_names : {false, true}) {
    SCOPED_TRACE(two_names ? "two names" : "one name");
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.touch("src", 0444, kNew));
    ASSERT_TRUE(dir.touch("dst", 0644, kOld));
    if (two_names) {
      ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
    }
    ASSERT_TRUE(CopyFileW(u"T:\\src", u"T:\\dst", FALSE));
    EXPECT_EQ(dir.read("dst"), kNew);
    EXPECT_EQ(status_of(dir / "dst").st_mode & 07777, 0444u);
    if (two_names) {
      EXPECT_EQ(status_of(dir / "alias").st_ino, status_of(dir / "dst").st_ino);
    }
  }
}

// A link at the target: the file it names takes the new bytes in its own
// folder, whatever its count of names, and the link stays a link.
TEST_F(FileReplaceCases, ALinkAtTheTargetWritesTheFileItNames) {
  for (const bool two_names : {false, true}) {
    SCOPED_TRACE(two_names ? "the file has two names" : "the file has one name");
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    for (const std::string& name : FolderNames(outside.path())) unlink((outside / name).c_str());
    ASSERT_TRUE(dir.touch("src", 0644, kNew));
    ASSERT_TRUE(outside.touch("real", 0640, kOld));
    if (two_names) {
      ASSERT_EQ(link((outside / "real").c_str(), (outside / "alias").c_str()), 0);
    }
    ASSERT_EQ(symlink((outside / "real").c_str(), (dir / "cfg").c_str()), 0);
    ASSERT_TRUE(CopyFileA("T:\\src", "T:\\cfg", FALSE));
    EXPECT_TRUE(S_ISLNK(status_of(dir / "cfg").st_mode));
    EXPECT_EQ(outside.read("real"), kNew);
    EXPECT_EQ(status_of(outside / "real").st_mode & 07777, 0640u);
    if (two_names) {
      EXPECT_EQ(outside.read("alias"), kNew);
    }
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"cfg", "src"}));
    const std::set<std::string> expected =
        two_names ? std::set<std::string>{"alias", "real"} : std::set<std::string>{"real"};
    EXPECT_EQ(FolderNames(outside.path()), expected);
  }
}

// Another user's link in a folder everyone may write, with the sticky bit,
// is not followed: the kernel refuses to follow one there too.
TEST_F(FileReplaceCases, AnotherUsersLinkInASharedFolderIsRefused) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (geteuid() != 0 || !nobody_ids(&uid, &gid)) GTEST_SKIP() << "needs root to plant another's link";
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  ASSERT_TRUE(dir.touch("src", 0644, kNew));
  ASSERT_TRUE(outside.touch("real", 0600, kOld));
  ASSERT_EQ(symlink((outside / "real").c_str(), (dir / "cfg").c_str()), 0);
  ASSERT_EQ(lchown((dir / "cfg").c_str(), uid, gid), 0);
  EXPECT_FALSE(CopyFileA("T:\\src", "T:\\cfg", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(outside.read("real"), kOld);
  EXPECT_TRUE(S_ISLNK(status_of(dir / "cfg").st_mode));
  EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"cfg", "src"}));
}

// The seam calls of one run, by name.
std::vector<std::string> calls_of(const std::function<void()>& run) {
  static const char* log[1024];
  int64_t count = 0;
  emu_sys_record(log, 1024, &count);
  run();
  emu_sys_record(nullptr, 0, nullptr);
  return std::vector<std::string>(log, log + count);
}

int64_t index_of(const std::vector<std::string>& calls, const std::string& name, int64_t from = 0) {
  for (size_t i = static_cast<size_t>(from); i < calls.size(); ++i)
    if (calls[i] == name) return static_cast<int64_t>(i);
  return -1;
}

// A move across file systems and a copy written through: the new file is
// synced, put in place, and its folder synced, before the move removes its
// source.
TEST_F(FileReplaceCases, AMovesTargetReachesTheDiskBeforeItsSourceGoes) {
  struct stat a, b;
  if (stat("/dev/shm", &b) != 0 || stat(dir.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  TempDir there("emu_replace_", "/dev/shm");
  ASSERT_EQ(emu_drive_map('V', there.path().c_str()), 0);
  struct Row {
    const char* what;
    bool target;  // over an existing target
    bool move;
    std::function<BOOL()> run;
  };
  const std::vector<Row> rows = {
      {"a move to a new name", false, true, [] { return MoveFileExW(u"T:\\src", u"V:\\dst", MOVEFILE_COPY_ALLOWED); }},
      {"a move over a target", true, true,
       [] { return MoveFileExW(u"T:\\src", u"V:\\dst", MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING); }},
      {"a move written through", false, true,
       [] { return MoveFileExW(u"T:\\src", u"V:\\dst", MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    unlink((there / "dst").c_str());
    ASSERT_TRUE(dir.touch("src", 0644, kNew));
    if (row.target) {
      ASSERT_TRUE(there.touch("dst", 0644, kOld));
    }
    BOOL ok = FALSE;
    const std::vector<std::string> calls = calls_of([&] { ok = row.run(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(there.read("dst"), kNew);
    const int64_t file_synced = index_of(calls, "emu_sys_fsync");
    // Linked in at a new name, exchanged with a target: the first of the
    // two after the sync.
    const int64_t linked = index_of(calls, "emu_sys_linkat", file_synced);
    const int64_t exchanged = index_of(calls, "emu_sys_renameat2", file_synced);
    const int64_t placed = linked < 0 ? exchanged : exchanged < 0 ? linked : std::min(linked, exchanged);
    const int64_t folder_synced = index_of(calls, "emu_sys_fsync", placed);
    const int64_t source_gone = std::max(index_of(calls, "emu_sys_unlink"), index_of(calls, "emu_sys_unlinkat"));
    ASSERT_GE(file_synced, 0);
    EXPECT_GT(placed, file_synced) << "the file is synced before it takes the name";
    EXPECT_GT(folder_synced, placed) << "the folder is synced after";
    EXPECT_GT(source_gone, folder_synced) << "the source goes last";
  }
  emu_drive_map('V', nullptr);
}

// Runs work in a child with a private mount namespace whose /proc is an
// empty folder; as nobody when asked (who may not link a descriptor
// itself). The child's exit status: 0 when work answered true, 77 when no
// such namespace could be made.
int run_without_proc(const std::function<bool()>& work, bool as_nobody) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      _exit(77);
    uid_t uid = 0;
    gid_t gid = 0;
    if (as_nobody && (!nobody_ids(&uid, &gid) || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
      _exit(78);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Where /proc is missing the replace reaches its file through its
// temporary name: a copy over a target, to a new name, and in place onto
// a target with two names, as root and as a user who may not link a
// descriptor itself.
TEST_F(FileReplaceCases, AReplaceNeedsNoProc) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  for (const bool as_nobody : {false, true}) {
    SCOPED_TRACE(as_nobody ? "as nobody" : "as root");
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.touch("src", 0644, kNew));
    ASSERT_TRUE(dir.touch("over", 0666, kOld));
    ASSERT_TRUE(dir.touch("twice", 0666, kOld));
    ASSERT_EQ(link((dir / "twice").c_str(), (dir / "alias").c_str()), 0);
    if (as_nobody) {
      for (const char* name : {"over", "twice"}) ASSERT_TRUE(give_to_nobody(dir / name));
    }
    const int status = run_without_proc(
        [] {
          struct stat st;
          return stat("/proc/self/fd", &st) != 0 && CopyFileW(u"T:\\src", u"T:\\over", FALSE) &&
                 CopyFileW(u"T:\\src", u"T:\\new", TRUE) && CopyFileW(u"T:\\src", u"T:\\twice", FALSE);
        },
        as_nobody);
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    ASSERT_EQ(status, 0);
    for (const char* name : {"over", "new", "twice", "alias"}) EXPECT_EQ(dir.read(name), kNew) << name;
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"alias", "new", "over", "src", "twice"}));
  }
}

// Two processes copy 200 times each onto one target while a third reads
// it: every read finds the target, whole, in one writer's bytes, and no
// temporary is left. Each writer waits for the other far longer than its
// 2 s, which a loaded machine's syncs can outlast: a copy that gives up
// waiting is not what this shows.
TEST_F(FileReplaceCases, TwoWritersAndAReaderSeeOnlyWholeFiles) {
  const ScaledWaits patient(15000);
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  ASSERT_TRUE(dir.touch("a", 0644, a));
  ASSERT_TRUE(dir.touch("b", 0644, b));
  ASSERT_TRUE(dir.touch("dst", 0644, a));
  std::vector<pid_t> writers = StartCopyWriters({u"T:\\a", u"T:\\b"}, u"T:\\dst", 200);
  for (const pid_t w : writers) ASSERT_GE(w, 0);
  int reads = 0, bad = 0;
  std::vector<int> statuses;
  while (statuses.size() < writers.size()) {
    const std::string text = dir.read("dst");
    ++reads;
    if (text != a && text != b) ++bad;
    for (pid_t& w : writers) {
      int status = 0;
      if (w > 0 && waitpid(w, &status, WNOHANG) == w) {
        statuses.push_back(status);
        w = -1;
      }
    }
  }
  for (const int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed";
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"a", "b", "dst"}));
}

}  // namespace
}  // namespace replace_cases
