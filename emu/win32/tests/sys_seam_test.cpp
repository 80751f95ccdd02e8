// The system-call seam: the armed call fails alone, with the chosen errno
// and no effect; calls are counted, failed and acted before per thread,
// several threads armed at once; one failure disarms it.
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Arms a fault on the calling thread with a count and an errno, makes file calls through the
// emu_sys_ functions, and reads back how many were counted and whether the failure fired. The
// count starts anew with each arming and the failure comes once, so a test arms again before each
// failure it wants. Set-up and checks that must not use up the count go through plain system calls
// such as lstat, fcntl and unlink. Everything happens on files in the fixture's own temporary
// folder.
class SysSeam : public ::testing::Test {
 protected:
  // Tests run one after another on the same thread, so a fault left armed would hit the next
  // test's calls.
  void TearDown() override { emu_sys_fault_arm(0, 0); }
  TempDir tmp;
};

TEST_F(SysSeam, TheNthCallFailsAloneWithTheChosenErrorAndDoesNothing) {
  const std::string a = tmp / "a", b = tmp / "b", c = tmp / "c";
  for (int err : {EIO, ENOSPC, EACCES}) {
    // With a count of 3 the folders a and b are made and c fails. The second and third rounds
    // expect the same numbers, so arming must clear both the count and the fired flag.
    emu_sys_fault_arm(3, err);
    EXPECT_EQ(emu_sys_mkdir(a.c_str(), 0755), 0);
    EXPECT_EQ(emu_sys_mkdir(b.c_str(), 0755), 0);
    EXPECT_EQ(emu_sys_fault_fired(), 0);
    errno = 0;
    EXPECT_EQ(emu_sys_mkdir(c.c_str(), 0755), -1);
    EXPECT_EQ(errno, err);
    EXPECT_EQ(emu_sys_fault_fired(), 1);
    struct stat st;
    EXPECT_NE(lstat(c.c_str(), &st), 0) << "the failed call made nothing";
    EXPECT_EQ(emu_sys_mkdir(c.c_str(), 0755), 0) << "one failure disarms";
    // The four are a, b, the failed c and the c that worked. It is read before the removals below,
    // which go through the seam too.
    EXPECT_EQ(emu_sys_fault_calls(), 4) << "counting goes on after the failure";
    for (const std::string* p : {&a, &b, &c}) ASSERT_EQ(emu_sys_rmdir(p->c_str()), 0);
  }
}

TEST_F(SysSeam, DisarmedOrUnarmedNothingFailsAndNothingIsCounted) {
  const std::string f = tmp / "f";
  emu_sys_fault_arm(1, EIO);
  // A count of 0 takes back the arming of the line before, so the open below, which would have
  // been call 1, succeeds.
  emu_sys_fault_arm(0, EIO);
  const int fd = emu_sys_open(f.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(emu_sys_write(fd, "xy", 2), 2);
  EXPECT_EQ(emu_sys_close(fd), 0);
  EXPECT_EQ(emu_sys_fault_calls(), 0);
  EXPECT_EQ(emu_sys_fault_fired(), 0);
  // A negative count arms nothing either.
  emu_sys_fault_arm(-5, EIO);
  EXPECT_EQ(emu_sys_unlink(f.c_str()), 0);
}

TEST_F(SysSeam, CallsAreCountedAndFailedPerThread) {
  const std::string f = tmp / "f";
  ASSERT_TRUE(tmp.touch("f", 0644, "data"));
  // Armed before the other thread starts, so that its open would be the first call to fail if the
  // fault were shared. The failure is still waiting when this thread makes its own first open.
  emu_sys_fault_arm(1, ENOSPC);
  std::thread other([&] {
    // Another thread's calls neither count nor meet this thread's failure.
    const int fd = emu_sys_open(f.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(emu_sys_fault_fired(), 0);
    EXPECT_EQ(emu_sys_close(fd), 0);
  });
  other.join();
  EXPECT_EQ(emu_sys_fault_calls(), 0);
  EXPECT_EQ(emu_sys_fault_fired(), 0);
  EXPECT_EQ(emu_sys_open(f.c_str(), O_RDONLY | O_CLOEXEC), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(emu_sys_fault_calls(), 1);
}

TEST_F(SysSeam, ThreadsArmedAtOnceEachMeetTheirOwnFailureAndAction) {
  ASSERT_TRUE(tmp.touch("f", 0644, "data"));
  const std::string f = tmp / "f";
  // Each thread arms its own call and error and its own action, then all
  // make their calls at the same time: every one fails at its own count,
  // and its action runs once, on its own thread, before its own call.
  constexpr int kThreads = 4;
  std::atomic<int> ready{0};
  struct Seen {
    int failed_at = 0, err = 0, action_at = 0, actions = 0;
    int64_t calls = 0;
    // Each thread writes only its own element, and the main thread reads them after the joins, so
    // no lock is needed.
    std::thread::id own_thread, action_thread;
  } seen[kThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      Seen& s = seen[i];
      s.own_thread = std::this_thread::get_id();
      int made = 0;
      // The action is a plain function pointer and can capture nothing, so what it needs travels
      // through this record. It lives on the thread's stack until the last call is made.
      struct Ctx {
        Seen* s;
        const int* made;
      } ctx{&s, &made};
      // Thread 0 acts before call 2 and fails at call 5 with EIO; thread 3 acts before call 5 and
      // fails at call 8 with EIO + 3. Different numbers per thread would show a count or an error
      // leaking from one to another. The arming below leaves the action in place.
      emu_sys_before_call(
          2 + i,
          [](void* arg) {
            auto* c = static_cast<Ctx*>(arg);
            // made holds the calls already finished, so the call about to run is one more: for
            // thread 0 made is 1 here and 2 is noted.
            c->s->action_at = *c->made + 1;
            c->s->actions++;
            c->s->action_thread = std::this_thread::get_id();
          },
          &ctx);
      emu_sys_fault_arm(5 + i, EIO + i);
      // Every thread waits here until all four are armed, so that the calls really overlap.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (made = 0; made < 20; ++made) {
        struct stat st;
        errno = 0;
        // The stat stands first so that it runs in all 20 rounds; only the first failure is noted.
        if (emu_sys_stat(f.c_str(), &st) != 0 && s.failed_at == 0) {
          s.failed_at = made + 1;
          s.err = errno;
        }
      }
      // Taken before the disarm, since arming starts a new count.
      s.calls = emu_sys_fault_calls();
      emu_sys_fault_arm(0, 0);
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].failed_at, 5 + i);
    EXPECT_EQ(seen[i].err, EIO + i);
    EXPECT_EQ(seen[i].actions, 1);
    EXPECT_EQ(seen[i].action_at, 2 + i);
    EXPECT_EQ(seen[i].action_thread, seen[i].own_thread);
    EXPECT_EQ(seen[i].calls, 20) << "only the thread's own calls count";
  }
  // This thread armed nothing: its calls pass and count nothing.
  struct stat st;
  EXPECT_EQ(emu_sys_stat(f.c_str(), &st), 0);
  EXPECT_EQ(emu_sys_fault_calls(), 0);
  EXPECT_EQ(emu_sys_fault_fired(), 0);
}

TEST_F(SysSeam, AFailedCloseReleasesTheDescriptorAFailedFolderReadEndsWithErrno) {
  ASSERT_TRUE(tmp.touch("f", 0644, "data"));
  const int fd = emu_sys_open((tmp / "f").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  emu_sys_fault_arm(1, EIO);
  EXPECT_EQ(emu_sys_close(fd), -1);
  EXPECT_EQ(errno, EIO);
  // F_GETFD fails on a descriptor that is not open, which shows that the close took effect
  // although it reported an error.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "closed as Linux closes it after an error";

  DIR* d = emu_sys_opendir(tmp.path().c_str());
  ASSERT_NE(d, nullptr);
  emu_sys_fault_arm(2, EIO);
  // readdir gives null both at the end and on an error, and only errno tells them apart, so it has
  // to be 0 beforehand. The folder holds at least ".", ".." and f, so the second null is no real
  // end.
  errno = 0;
  EXPECT_NE(emu_sys_readdir(d), nullptr);
  EXPECT_EQ(emu_sys_readdir(d), nullptr);
  EXPECT_EQ(errno, EIO);
  closedir(d);
}

TEST_F(SysSeam, EveryKindOfCallCanBeArmed) {
  ASSERT_TRUE(tmp.touch("f", 0644, "data"));
  const std::string f = tmp / "f", g = tmp / "g";
  ASSERT_EQ(symlink("f", (f + "_link").c_str()), 0);
  const int fd = open(f.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char byte;
  const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  // Each entry makes one seam call that would succeed, and change the file
  // or its names, unarmed.
  const struct {
    const char* name;
    // The lambdas capture nothing, so each turns into this one pointer type, and each row takes
    // from the arguments what it needs.
    bool (*call)(int fd, const std::string& f, const std::string& g, char* byte, const struct timespec* times);
  } kCases[] = {
      {"open", [](int, auto& f, auto&, char*, auto*) { return emu_sys_open(f.c_str(), O_RDONLY) >= 0; }},
      {"openat", [](int, auto& f, auto&, char*, auto*) { return emu_sys_openat(AT_FDCWD, f.c_str(), O_RDONLY) >= 0; }},
      {"openat2",
       [](int, auto& f, auto&, char*, auto*) {
         struct open_how how = {};
         how.resolve = RESOLVE_NO_SYMLINKS;
         return emu_sys_openat2(AT_FDCWD, f.c_str(), &how, sizeof how) >= 0;
       }},
      {"readlinkat", [](int, auto& f, auto&, char* b,
                        auto*) { return emu_sys_readlinkat(AT_FDCWD, (f + "_link").c_str(), b, 1) == 1; }},
      {"read", [](int fd, auto&, auto&, char* b, auto*) { return emu_sys_pread(fd, b, 1, 0) == 1; }},
      {"pwrite", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_pwrite(fd, "X", 1, 0) == 1; }},
      {"fsync", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_fsync(fd) == 0; }},
      {"fdatasync", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_fdatasync(fd) == 0; }},
      {"lseek", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_lseek(fd, 0, SEEK_SET) == 0; }},
      {"ftruncate", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_ftruncate(fd, 1) == 0; }},
      {"truncate", [](int, auto& f, auto&, char*, auto*) { return emu_sys_truncate(f.c_str(), 1) == 0; }},
      {"fchmod", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_fchmod(fd, 0644) == 0; }},
      {"chmod", [](int, auto& f, auto&, char*, auto*) { return emu_sys_chmod(f.c_str(), 0644) == 0; }},
      {"fchown", [](int fd, auto&, auto&, char*, auto*) { return emu_sys_fchown(fd, -1, -1) == 0; }},
      {"futimens", [](int fd, auto&, auto&, char*, auto* t) { return emu_sys_futimens(fd, t) == 0; }},
      {"utimensat",
       [](int, auto& f, auto&, char*, auto* t) { return emu_sys_utimensat(AT_FDCWD, f.c_str(), t, 0) == 0; }},
      {"link", [](int, auto& f, auto& g, char*, auto*) { return emu_sys_link(f.c_str(), g.c_str()) == 0; }},
      {"rename", [](int, auto& f, auto& g, char*, auto*) { return emu_sys_rename(f.c_str(), g.c_str()) == 0; }},
  };
  for (const auto& c : kCases) {
    // A plain unlink, so that it does not count, and a second name left by one row cannot make the
    // next row's link fail by itself.
    unlink(g.c_str());
    emu_sys_fault_arm(1, EIO);
    errno = 0;
    EXPECT_FALSE(c.call(fd, f, g, &byte, times)) << c.name;
    EXPECT_EQ(errno, EIO) << c.name;
    EXPECT_TRUE(emu_sys_fault_fired()) << c.name;
    struct stat st;
    EXPECT_EQ(lstat(f.c_str(), &st), 0) << c.name;
    EXPECT_NE(lstat(g.c_str(), &st), 0) << c.name << " made no second name";
    // The rows that write or cut the file would leave "Xata" or "d" had they taken effect.
    EXPECT_EQ(tmp.read("f"), "data") << c.name;
  }
  close(fd);
}

}  // namespace
