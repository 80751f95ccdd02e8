// What holds a replace's file off other writers, and for how long, as
// threads and processes meet it:
// - a replace begun on one thread and ended (committed or aborted) on
//   another holds nothing on the first afterwards, its target nor its new
//   file, while it fails a second writer on its own thread at once as long
//   as it lives; a thread that began one may end before it;
// - a child forked without exec while a replace runs keeps the file it
//   locked held until the child exits;
// - a reader, a user who may only read the file, holds writers off with a
//   read lock, and the writer's wait stays bounded;
// - the caller's own record lock on the target holds its replace off, and
//   the replace drops it, as any close of the file does.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/child_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/seam_scopes.h"
#include "tests/support/temp_dir.h"

namespace replace_holds {
namespace {

const std::string kOld = "the old target", kNew = "the new target", kSource = "the source";

std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

int64_t ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A child forked now that does nothing until it is let go: it holds what
// this process holds open, as a child that never runs exec does. With
// ready, it runs first, then tells its answer (a byte) before waiting.
class HeldChild {
 public:
  explicit HeldChild(char (*first)() = nullptr) {
    int go[2], told[2];
    if (pipe2(go, O_CLOEXEC) != 0 || pipe2(told, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(go[1]);
      close(told[0]);
      const char answer = first != nullptr ? first() : 'y';
      char c;
      if (write(told[1], &answer, 1) != 1 || read(go[0], &c, 1) < 0) _exit(1);
      _exit(0);
    }
    close(go[0]);
    close(told[1]);
    go_ = go[1];
    if (read(told[0], &answer_, 1) != 1) answer_ = 0;
    close(told[0]);
  }
  ~HeldChild() { Exit(); }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  // What it told once it was ready: 0 when it never was.
  char answer() const { return answer_; }
  // Lets it go and waits for it to end.
  void Exit() {
    if (go_ >= 0) close(go_);
    go_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  char answer_ = 0;
};

class ReplaceHolds : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Lay()); }

  // src.txt, and the target t.txt with a second name other.txt, which keeps
  // the old file at hand once a commit has put a new one at t.txt.
  void Lay() {
    for (const char* name : {"src.txt", "t.txt", "other.txt"}) unlink((dir_ / name).c_str());
    ASSERT_TRUE(dir_.touch("src.txt", 0644, kSource));
    ASSERT_TRUE(dir_.touch("t.txt", 0644, kOld));
    ASSERT_EQ(link((dir_ / "t.txt").c_str(), (dir_ / "other.txt").c_str()), 0);
  }
  std::string Read(const std::string& name) const { return FileBytes(dir_ / name); }
  // CopyFileW of src.txt over name on the calling thread: ERROR_SUCCESS, or
  // its last error.
  DWORD Copy(const std::string& name) const {
    const bool ok = CopyFileW(wide("c:" + dir_ / "src.txt").c_str(), wide("c:" + dir_ / name).c_str(), FALSE);
    return ok ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
  }
  // A replace of t.txt with the new bytes written, its new file nameless
  // or, with named, under a name from its beginning.
  emu_replace* Begin(bool named) const {
    emu_sys_refuse_nameless(named ? 1 : 0);
    emu_replace* r = nullptr;
    const DWORD begun = emu_replace_begin_path((dir_ / "t.txt").c_str(), 0, -1, &r);
    emu_sys_refuse_nameless(0);
    EXPECT_EQ(begun, static_cast<DWORD>(ERROR_SUCCESS));
    if (r != nullptr) EXPECT_EQ(write(emu_replace_fd(r), kNew.data(), kNew.size()), static_cast<ssize_t>(kNew.size()));
    return r;
  }
  static DWORD End(emu_replace* r, bool commit) { return commit ? emu_replace_commit(r) : emu_replace_abort(r); }

  TempDir dir_;
};

TEST_F(ReplaceHolds, AReplaceEndedOnAnotherThreadHoldsNothingOnTheFirst) {
  const struct {
    const char* what;
    bool commit;
    bool named;  // the new file has a name, and so is held, from the beginning
  } cases[] = {
      {"committed", true, false},
      {"committed, its new file named from the beginning", true, true},
      {"aborted", false, false},
      {"aborted, its new file named from the beginning", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Lay());
    emu_replace* r = Begin(c.named);
    ASSERT_NE(r, nullptr);
    // Its own thread cannot wait for it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_LT(ms_since(start), 1000) << "at once";
    DWORD ended = ERROR_GEN_FAILURE;
    std::thread([&] { ended = End(r, c.commit); }).join();
    EXPECT_EQ(ended, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read("t.txt"), c.commit ? kNew : kOld);
    EXPECT_EQ(Read("other.txt"), kOld);
    // The file at the target's name (the new one after a commit) and the
    // old one under its other name are free on the first thread too.
    EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read("t.txt"), kSource);
    EXPECT_EQ(Copy("other.txt"), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read("other.txt"), kSource);
  }
}

// Its notes outlive the thread and go with the replace; a later thread,
// whatever it reuses of the ended one, finds nothing of its own held.
TEST_F(ReplaceHolds, AThreadThatBeganAReplaceMayEndBeforeIt) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "aborted");
    ASSERT_NO_FATAL_FAILURE(Lay());
    emu_replace* r = nullptr;
    std::thread([&] { r = Begin(false); }).join();
    ASSERT_NE(r, nullptr);
    {
      const ScaledWaits short_waits(5);
      EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "held while it lives";
      DWORD later = ERROR_SUCCESS;
      std::thread([&] { later = Copy("t.txt"); }).join();
      EXPECT_EQ(later, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "held while it lives";
    }
    EXPECT_EQ(End(r, commit), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read("t.txt"), commit ? kNew : kOld);
    DWORD later = ERROR_GEN_FAILURE;
    std::thread([&] { later = Copy("t.txt"); }).join();
    EXPECT_EQ(later, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Copy("other.txt"), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

// The lock belongs to the open file, which the child shares: the file the
// replace locked stays held after the replace ends, until the child exits.
// After a commit that file is the old one, under its other name.
TEST_F(ReplaceHolds, AChildForkedDuringAReplaceHoldsItsFileUntilItExits) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "aborted");
    ASSERT_NO_FATAL_FAILURE(Lay());
    const std::string locked = commit ? "other.txt" : "t.txt";
    emu_replace* r = Begin(false);
    ASSERT_NE(r, nullptr);
    HeldChild child;
    ASSERT_EQ(child.answer(), 'y');
    EXPECT_EQ(End(r, commit), static_cast<DWORD>(ERROR_SUCCESS));
    {
      const ScaledWaits short_waits(5);
      EXPECT_EQ(Copy(locked), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      EXPECT_EQ(Read(locked), kOld);
    }
    child.Exit();
    EXPECT_EQ(Copy(locked), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read(locked), kSource);
  }
}

// The reader's answer: 'r' once it holds a read lock through a descriptor
// open for reading only, having been refused one for writing.
char lock_for_reading_only(const std::string& path) {
  if (open(path.c_str(), O_RDWR | O_CLOEXEC) >= 0 || errno != EACCES) return 'w';
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  return fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'r' : 'n';
}

// Read before the fork: a child of a process with threads looks up no user.
std::string g_reader_target;
uid_t g_nobody = 0;
gid_t g_nogroup = 0;

TEST_F(ReplaceHolds, AReaderWhoMayOnlyReadHoldsWritersOffForABoundedWait) {
  if (geteuid() != 0 || !nobody_ids(&g_nobody, &g_nogroup)) GTEST_SKIP() << "needs root to act as nobody";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  g_reader_target = dir_ / "t.txt";
  HeldChild reader([] {
    // Group first: without root the group can no longer change.
    if (setgroups(0, nullptr) != 0 || setgid(g_nogroup) != 0 || setuid(g_nobody) != 0) return 'u';
    return lock_for_reading_only(g_reader_target);
  });
  ASSERT_EQ(reader.answer(), 'r');
  const ScaledWaits short_waits(100);  // 200 ms
  const auto start = std::chrono::steady_clock::now();
  emu_replace* r = nullptr;
  EXPECT_EQ(emu_replace_begin_path((dir_ / "t.txt").c_str(), 0, -1, &r), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  const int64_t waited = ms_since(start);
  EXPECT_GE(waited, 150) << "it waits for the reader a while";
  EXPECT_LT(waited, 5000) << "and no longer";
  EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(Read("t.txt"), kOld);
  reader.Exit();
  EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Read("t.txt"), kSource);
}

// Whether another process sees a record lock on the file: 1 when it does,
// 0 when not, -1 when it cannot ask.
int locked_seen_by_another(const std::string& path) {
  const ChildResult seen = RunForked([&path] {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_GETLK, &probe) != 0) return 2;
    return probe.l_type == F_UNLCK ? 0 : 1;
  });
  return seen.status == 0 || seen.status == 1 ? seen.status : -1;
}

TEST_F(ReplaceHolds, TheCallersOwnRecordLockHoldsItsReplaceOffAndIsDropped) {
  const std::string target = dir_ / "t.txt";
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  ASSERT_EQ(locked_seen_by_another(target), 1);
  {
    const ScaledWaits short_waits(5);
    emu_replace* r = nullptr;
    EXPECT_EQ(emu_replace_begin_path(target.c_str(), 0, -1, &r), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(locked_seen_by_another(target), 0) << "dropped, though its descriptor is still open";
  EXPECT_EQ(Copy("t.txt"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Read("t.txt"), kSource);
  close(fd);
}

}  // namespace
}  // namespace replace_holds
