// Renames and removals of names where no replace left anything: each is
// its own system call and answer, whatever else holds or watches the
// file. Nothing is opened, locked or waited for: two processes renaming
// the same two files back and forth never hold each other off, the
// caller's own record locks stay, a watcher sees no write, and a target
// that another process renames away meanwhile is a target not there.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emu/win32/win32.h"
#include "tests/support/copy_calls.h"
#include "tests/support/temp_dir.h"

namespace {

using copy_calls::wide;

BOOL move_file(const std::string& from, const std::string& to, DWORD flags) {
  return MoveFileExW(wide(from).c_str(), wide(to).c_str(), flags);
}

BOOL remove_file(const std::string& path) { return DeleteFileW(wide(path).c_str()); }

double now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// What a child that renamed in a loop reports through its exit: the
// calls, the moves made, the calls that took 100 ms or more, and those
// that failed as a file held by a writer does.
struct Loop {
  int calls = 0;
  int moves = 0;
  int slow = 0;
  int held_off = 0;
};

// Runs body in a child until ms have passed; the child writes its Loop to
// the pipe. The pid, or -1.
pid_t looping_child(int out, double ms, const std::function<bool()>& body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  Loop loop;
  // The first call sets up what every later one shares (the drive table,
  // the environment): it is not timed.
  if (body()) ++loop.moves;
  const double end = now_ms() + ms;
  while (now_ms() < end) {
    const double at = now_ms();
    const bool moved = body();
    const DWORD error = GetLastError();
    ++loop.calls;
    if (now_ms() - at >= 100) ++loop.slow;
    if (!moved && error == ERROR_SHARING_VIOLATION) ++loop.held_off;
    if (moved) ++loop.moves;
  }
  _exit(write(out, &loop, sizeof loop) == static_cast<ssize_t>(sizeof loop) ? 0 : 1);
}

Loop reap(pid_t pid, int in) {
  Loop loop;
  if (read(in, &loop, sizeof loop) != static_cast<ssize_t>(sizeof loop)) loop.moves = -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return loop;
}

// Process 1 renames a over b, process 2 b over a, for two seconds: each
// finds its source there about half the time and moves it at once.
TEST(RenameQuiet, CrossedRenamesInTwoProcessesNeverWaitForEachOther) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b";
  ASSERT_TRUE(dir.write("a", "bytes"));
  int p1[2], p2[2];
  ASSERT_EQ(pipe(p1), 0);
  ASSERT_EQ(pipe(p2), 0);
  const pid_t one = looping_child(p1[1], 2000, [&] { return move_file(a, b, MOVEFILE_REPLACE_EXISTING) != FALSE; });
  const pid_t two = looping_child(p2[1], 2000, [&] { return move_file(b, a, MOVEFILE_REPLACE_EXISTING) != FALSE; });
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  close(p1[1]);
  close(p2[1]);
  const Loop forth = reap(one, p1[0]), back = reap(two, p2[0]);
  close(p1[0]);
  close(p2[0]);
  // Neither waits for the other, which would end in the sharing violation
  // after 2 s; on a busy machine a call may still be kept from running
  // for a while (a disk's journal, the scheduler).
  for (const Loop& loop : {forth, back}) {
    EXPECT_EQ(loop.held_off, 0);
    EXPECT_LE(loop.slow, loop.calls / 100) << loop.slow << " of " << loop.calls << " calls took 100 ms or more";
  }
  // A rename a few microseconds long: many moves each way, where holding
  // each other off allowed a handful.
  EXPECT_GE(forth.moves, 50);
  EXPECT_GE(back.moves, 50);
  // The one file is at one of its two names, whole.
  const std::string there = access(a.c_str(), F_OK) == 0 ? "a" : "b";
  EXPECT_EQ(dir.read(there), "bytes");
  EXPECT_EQ(access((dir / (there == "a" ? "b" : "a")).c_str(), F_OK), -1);
}

// Another process renames the target away and back with plain system
// calls: a move over it finds it there or not, and never answers that the
// source it is about to move is missing.
TEST(RenameQuiet, ATargetRenamedAwayMeanwhileIsATargetNotThere) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b", c = dir / "c";
  ASSERT_TRUE(dir.write("b", "old"));
  const pid_t other = fork();
  if (other == 0) {
    for (;;) {
      rename(b.c_str(), c.c_str());
      rename(c.c_str(), b.c_str());
    }
  }
  ASSERT_GT(other, 0);
  int lost = 0, calls = 0;
  const double end = now_ms() + 1000;
  while (now_ms() < end) {
    ASSERT_TRUE(dir.write("a", "new"));
    ++calls;
    if (!move_file(a, b, MOVEFILE_REPLACE_EXISTING) && GetLastError() == ERROR_FILE_NOT_FOUND &&
        access(a.c_str(), F_OK) == 0)
      ++lost;
  }
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  EXPECT_EQ(lost, 0) << "of " << calls;
}

// The caller holds a record lock (fcntl F_SETLK) on t: each rename and
// removal answers at once as the system call does, and the lock still
// holds after it (a child that shares the open file cannot take a write
// lock: the lock is its parent's).
TEST(RenameQuiet, TheCallersOwnRecordLockNeitherStopsNorIsDropped) {
  struct Case {
    const char* what;
    std::function<bool(const TempDir&)> call;
    bool succeeds;
    DWORD error;
  } cases[] = {
      {"MoveFileExW(t, u)", [](const TempDir& d) { return move_file(d / "t", d / "u", 0) != FALSE; }, true, 0},
      {"MoveFileExW(s, t) over it",
       [](const TempDir& d) { return move_file(d / "s", d / "t", MOVEFILE_REPLACE_EXISTING) != FALSE; }, true, 0},
      {"DeleteFileW(t)", [](const TempDir& d) { return remove_file(d / "t") != FALSE; }, true, 0},
      {"MoveFileExW(t, missing\\u)", [](const TempDir& d) { return move_file(d / "t", d / "missing/u", 0) != FALSE; },
       false, ERROR_PATH_NOT_FOUND},
      {"DeleteFileW(r), read-only", [](const TempDir& d) { return remove_file(d / "r") != FALSE; }, false,
       ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(dir.write("t", "T"));
    ASSERT_TRUE(dir.write("s", "S"));
    ASSERT_TRUE(dir.touch("r", 0444, "R"));
    const bool read_only = std::string(c.what).find("read-only") != std::string::npos;
    const int fd = open((dir / (read_only ? "r" : "t")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    const double at = now_ms();
    SetLastError(0);
    EXPECT_EQ(c.call(dir), c.succeeds);
    if (!c.succeeds) EXPECT_EQ(GetLastError(), c.error);
    EXPECT_LT(now_ms() - at, 1000);
    const pid_t child = fork();
    if (child == 0) {
      struct flock write_lock = {};
      write_lock.l_type = F_WRLCK;
      write_lock.l_whence = SEEK_SET;
      _exit(fcntl(fd, F_SETLK, &write_lock) == 0 ? 1 : 0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was dropped";
    close(fd);
  }
}

// A watcher of the folder sees a rename and a removal as such: no open of
// the file, and no write closed.
TEST(RenameQuiet, AWatcherSeesNoWriteOfAFileRenamedOrRemoved) {
  const struct {
    const char* what;
    std::function<bool(const TempDir&)> call;
  } cases[] = {
      {"MoveFileExW(t, u)", [](const TempDir& d) { return move_file(d / "t", d / "u", 0) != FALSE; }},
      {"MoveFileExW(s, t) over it",
       [](const TempDir& d) { return move_file(d / "s", d / "t", MOVEFILE_REPLACE_EXISTING) != FALSE; }},
      {"DeleteFileW(t)", [](const TempDir& d) { return remove_file(d / "t") != FALSE; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(dir.write("t", "T"));
    ASSERT_TRUE(dir.write("s", "S"));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_MODIFY), 0);
    EXPECT_TRUE(c.call(dir));
    alignas(struct inotify_event) char events[4096];
    std::vector<std::string> seen;
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
      for (char* at = events; at < events + got;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(at);
        // The folder itself may be read for a name's letter case.
        if (e->len > 0 && (e->mask & IN_ISDIR) == 0)
          seen.push_back(std::string(e->name) + ((e->mask & IN_OPEN) != 0 ? ": OPEN" : ": WRITE"));
        at += sizeof(struct inotify_event) + e->len;
      }
    close(watch);
    EXPECT_TRUE(seen.empty()) << seen.front();
  }
}

}  // namespace
