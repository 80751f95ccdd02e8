// CopyFile and MoveFileEx with each of their system calls made to fail in
// turn (call 1, 2, 3, ... until one run meets no failure), for each of a few
// errors: after every run each file of the fixture is byte for byte as
// before or as the finished operation leaves it, no temporary remains and
// nothing else changed. A run that meets its failure and still answers TRUE
// met it where it cannot change the outcome (the close of a descriptor that
// was only read, a kernel copy that falls back to reading and writing, a
// rename across devices that falls back to a copy): it must then leave the
// finished state exactly.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"

namespace {

struct FileState {
  std::string bytes;
  mode_t mode;
  bool operator==(const FileState& o) const { return bytes == o.bytes && mode == o.mode; }
};
// "T/name" or "V/name" to what the file holds.
using Folder = std::map<std::string, FileState>;

const char kSource[] = "the source's bytes\n";
const char kTarget[] = "the old target, longer than the source\n";

enum class Op { kCopy, kMove };

struct Case {
  const char* name;
  Op op;
  bool across;  // the target on another file system
  bool target;  // a target exists before
};

constexpr Case kCases[] = {
    {"copy over a target", Op::kCopy, false, true},       {"copy to a new name", Op::kCopy, false, false},
    {"move over a target", Op::kMove, false, true},       {"move to a new name", Op::kMove, false, false},
    {"move across over a target", Op::kMove, true, true}, {"move across to a new name", Op::kMove, true, false},
};

constexpr int kErrors[] = {EIO, ENOSPC, EACCES, EPERM, EXDEV};

class FileFaultLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('T', here_.path().c_str()), 0);
    struct stat a, b;
    across_ = stat("/dev/shm", &b) == 0 && stat(here_.path().c_str(), &a) == 0 && a.st_dev != b.st_dev;
    if (across_) {
      there_ = std::make_unique<TempDir>("emu_fault_", "/dev/shm");
      ASSERT_EQ(emu_drive_map('V', there_->path().c_str()), 0);
    }
  }
  void TearDown() override {
    emu_sys_fault_arm(0, 0);
    emu_drive_map('T', nullptr);
    if (across_) emu_drive_map('V', nullptr);
  }

  static void Clear(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) unlink((dir + "/" + e->d_name).c_str());
    closedir(d);
  }
  static void Read(const std::string& dir, const std::string& drive, Folder* out) {
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      const std::string path = dir + "/" + e->d_name;
      struct stat st;
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      std::string bytes(static_cast<size_t>(st.st_size), '\0');
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
      close(fd);
      (*out)[drive + "/" + e->d_name] = {bytes, st.st_mode & 07777};
    }
    closedir(d);
  }
  Folder Disk() const {
    Folder all;
    Read(here_.path(), "T", &all);
    if (across_) Read(there_->path(), "V", &all);
    return all;
  }

  // Lays the fixture anew; the states before and after the operation.
  void Lay(const Case& c, Folder* before, Folder* after) {
    Clear(here_.path());
    if (across_) Clear(there_->path());
    ASSERT_TRUE(here_.touch("src", 0644, kSource));
    ASSERT_TRUE(here_.touch("keep", 0600, "a bystander"));
    const std::string dst_dir = c.across ? "V" : "T";
    if (c.target) {
      ASSERT_TRUE((c.across ? *there_ : here_).touch("dst", 0640, kTarget));
    }
    *before = Disk();
    *after = *before;
    // A move and a copy to a new name take the source's mode; a copy over
    // a target keeps the target's (a private target stays private).
    (*after)[dst_dir + "/dst"] = {kSource, c.op == Op::kCopy && c.target ? mode_t{0640} : mode_t{0644}};
    if (c.op == Op::kMove) after->erase("T/src");
  }

  static BOOL Run(const Case& c) {
    const char16_t* to = c.across ? u"V:\\dst" : u"T:\\dst";
    if (c.op == Op::kCopy) return CopyFileW(u"T:\\src", to, FALSE);
    return MoveFileExW(u"T:\\src", to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  }

  TempDir here_;
  std::unique_ptr<TempDir> there_;
  bool across_ = false;
};

TEST_F(FileFaultLoop, EveryFailedCallLeavesEachFileAsBeforeOrAsAfter) {
  for (const Case& c : kCases) {
    if (c.across && !across_) continue;
    for (int err : kErrors) {
      int failures = 0;
      bool finished = false;
      for (int64_t n = 1; n <= 200 && !finished; ++n) {
        SCOPED_TRACE(std::string(c.name) + ", errno " + strerrorname_np(err) + ", call " + std::to_string(n));
        Folder before, after;
        ASSERT_NO_FATAL_FAILURE(Lay(c, &before, &after));
        emu_sys_fault_arm(n, err);
        SetLastError(0);
        const BOOL ok = Run(c);
        const DWORD error = GetLastError();
        const bool fired = emu_sys_fault_fired() != 0;
        const char* fired_call = emu_sys_fault_fired_call();
        emu_sys_fault_arm(0, 0);
        const Folder now = Disk();
        finished = !fired;
        if (!fired || ok) {
          EXPECT_TRUE(ok) << "error " << error;
          EXPECT_EQ(now.size(), after.size());
          // A new file whose mode a file system refuses serves when it is
          // no more open than asked.
          const bool mode_refused =
              fired && !c.target && err == EPERM && fired_call != nullptr && strcmp(fired_call, "emu_sys_fchmod") == 0;
          for (const auto& [name, state] : after) {
            auto it = now.find(name);
            ASSERT_NE(it, now.end()) << name;
            const bool no_more_open = mode_refused && it->second.bytes == state.bytes &&
                                      (it->second.mode & 07777 & ~(state.mode & 07777)) == 0;
            EXPECT_TRUE(it->second == state || no_more_open) << name << " is not as the operation leaves it";
          }
          continue;
        }
        ++failures;
        EXPECT_NE(error, 0u);
        for (const auto& [name, state] : now) {
          auto b = before.find(name);
          auto a = after.find(name);
          EXPECT_TRUE((b != before.end() && b->second == state) || (a != after.end() && a->second == state))
              << name << " is neither as before nor as after (\"" << state.bytes << "\")";
        }
        for (const auto& [name, state] : before)
          if (after.count(name) != 0) {
            EXPECT_EQ(now.count(name), 1u) << name << " went missing";
          }
        // The source's bytes are still somewhere.
        const std::string dst = c.across ? "V/dst" : "T/dst";
        EXPECT_TRUE(now.count("T/src") != 0 || (now.count(dst) != 0 && now.at(dst).bytes == kSource));
      }
      EXPECT_TRUE(finished) << c.name << ": never ran through";
      // A move in one folder meets EXDEV only at its rename, and then
      // copies: no call can fail it.
      if (c.op == Op::kMove && !c.across && err == EXDEV) continue;
      EXPECT_GT(failures, 0) << c.name << " with " << strerrorname_np(err) << ": no call failed the operation";
    }
  }
}

// EXDEV met anywhere in a move in one folder: at the rename, the move falls
// back to a copy, which finishes; without leave to copy it is refused and
// nothing changes. Elsewhere (a folder read of a name lookup) it changes
// nothing.
TEST_F(FileFaultLoop, ARenameRefusedAcrossDevicesMovesByCopy) {
  for (bool target : {true, false}) {
    for (DWORD flags : {MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, DWORD{MOVEFILE_REPLACE_EXISTING}}) {
      const bool copies = (flags & MOVEFILE_COPY_ALLOWED) != 0;
      SCOPED_TRACE(std::string(target ? "over a target" : "to a new name") + (copies ? ", copy allowed" : ""));
      const Case c = {"move", Op::kMove, false, target};
      int refusals = 0;
      int64_t most_calls = 0, plain_calls = 0;
      for (int64_t n = 1; n <= 100; ++n) {
        Folder before, after;
        ASSERT_NO_FATAL_FAILURE(Lay(c, &before, &after));
        emu_sys_fault_arm(n, EXDEV);
        const BOOL ok = MoveFileExW(u"T:\\src", u"T:\\dst", flags);
        const DWORD error = GetLastError();
        const bool fired = emu_sys_fault_fired() != 0;
        const int64_t calls = emu_sys_fault_calls();
        const char* failed = emu_sys_fault_fired_call();
        const bool rename_refused = failed != nullptr && strcmp(failed, "emu_sys_renameat2") == 0;
        emu_sys_fault_arm(0, 0);
        if (ok) {
          EXPECT_TRUE(Disk() == after) << "call " << n;
        } else {
          // A look before the rename that fails fails the move as it is.
          refusals += rename_refused ? 1 : 0;
          if (rename_refused) EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
          EXPECT_TRUE(Disk() == before) << "call " << n;
        }
        if (!fired) {
          plain_calls = calls;
          break;
        }
        most_calls = std::max(most_calls, calls);
      }
      EXPECT_EQ(refusals, copies ? 0 : 1);
      if (copies) {
        EXPECT_GT(most_calls, plain_calls + 3) << "a copy was made";
      }
    }
  }
}

// A source that cannot be removed after its copy replaced the target: the
// copy stays, so the target holds the source's bytes and nothing is lost.
TEST_F(FileFaultLoop, ASourceThatStaysKeepsItsCopy) {
  if (!across_) GTEST_SKIP() << "no second file system";
  const Case c = {"move across", Op::kMove, true, true};
  Folder before, after;
  // The removal of the source is the last call of the move.
  ASSERT_NO_FATAL_FAILURE(Lay(c, &before, &after));
  emu_sys_fault_arm(INT64_MAX, EIO);
  ASSERT_TRUE(Run(c));
  const int64_t calls = emu_sys_fault_calls();
  ASSERT_NO_FATAL_FAILURE(Lay(c, &before, &after));
  emu_sys_fault_arm(calls, EACCES);
  EXPECT_FALSE(Run(c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(emu_sys_fault_fired());
  emu_sys_fault_arm(0, 0);
  Folder now = Disk();
  EXPECT_EQ(now["V/dst"].bytes, kSource);
  EXPECT_EQ(now["T/src"].bytes, kSource);
}

// A copy over a target of another owner keeps that owner, as an overwrite
// in place would.
TEST_F(FileFaultLoop, ACopyOverATargetKeepsItsOwner) {
  ASSERT_TRUE(here_.touch("src", 0644, kSource));
  ASSERT_TRUE(here_.touch("dst", 0600, kTarget));
  if (chown((here_ / "dst").c_str(), 4321, 4322) != 0) GTEST_SKIP() << "cannot give files away here";
  ASSERT_TRUE(CopyFileW(u"T:\\src", u"T:\\dst", FALSE));
  struct stat st;
  ASSERT_EQ(lstat((here_ / "dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(here_.read("dst"), kSource);
}

}  // namespace
