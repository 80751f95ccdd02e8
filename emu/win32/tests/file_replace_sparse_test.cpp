// A sparse target written in place (it has two names) on a file system of
// 64 MiB, far smaller than the target: its journal keeps only its data, so
// a copy over it finds room, and a copy that is cancelled, or fails at any
// of its system calls, puts the old bytes back with the holes where they
// were, so the target takes no more of the disk than before.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace replace_sparse {
namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kGiB = int64_t{1} << 30;

struct Extent {
  int64_t at;
  int64_t length;
};

struct Target {
  const char* name;
  int64_t size;
  std::vector<Extent> extents;
};

// The target's bytes in [from, to): each extent's bytes differ from its
// neighbours' and from zero, so a shift or a lost extent shows.
std::string expected(const Target& t, int64_t from, int64_t to) {
  std::string bytes(static_cast<size_t>(to - from), '\0');
  for (size_t i = 0; i < t.extents.size(); ++i) {
    const Extent& e = t.extents[i];
    for (int64_t at = std::max(from, e.at); at < std::min(to, e.at + e.length); ++at)
      bytes[static_cast<size_t>(at - from)] = static_cast<char>(1 + (at * 7 + static_cast<int64_t>(i) * 31) % 251);
  }
  return bytes;
}

bool make_target(const std::string& path, const Target& t) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, t.size) == 0;
  for (const Extent& e : t.extents) {
    const std::string bytes = expected(t, e.at, e.at + e.length);
    ok = ok && pwrite(fd, bytes.data(), bytes.size(), e.at) == static_cast<ssize_t>(bytes.size());
  }
  return close(fd) == 0 && ok;
}

// What differs between the file at path and the target, as text: its
// size, the first MiB (where a copy's new bytes go), and each extent with
// a block of hole on each side.
std::string differs(const std::string& path, const Target& t) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path + ": cannot open\n";
  std::string out;
  struct stat st {};
  fstat(fd, &st);
  if (st.st_size != t.size) out += path + ": size " + std::to_string(st.st_size) + "\n";
  std::vector<Extent> ranges = {{0, std::min(t.size, kMiB)}};
  for (const Extent& e : t.extents) {
    const int64_t from = std::max<int64_t>(0, e.at - 4096), to = std::min(t.size, e.at + e.length + 4096);
    ranges.push_back({from, to - from});
  }
  for (const Extent& r : ranges) {
    std::string got(static_cast<size_t>(r.length), '\0');
    const ssize_t n = pread(fd, got.data(), got.size(), r.at);
    if (n != r.length || got != expected(t, r.at, r.at + r.length))
      out += path + ": bytes differ in the range at " + std::to_string(r.at) + "\n";
  }
  close(fd);
  return out;
}

int64_t blocks(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_blocks : -1;
}

std::string names_differ(const std::string& folder) {
  const std::set<std::string> names = FolderNames(folder), want = {"alias", "dst", "src"};
  if (names == want) return "";
  std::string out = "names:";
  for (const std::string& n : names) out += " " + n;
  return out + "\n";
}

// Runs work in a child with a private mount namespace and a 64 MiB file
// system in memory at folder, mapped as drive S:. What work found wrong,
// as text, comes back through a pipe; *skipped when no such namespace
// could be made here.
std::string on_small_disk(const std::string& folder, const std::function<std::string()>& work, bool* skipped) {
  *skipped = false;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(pipe_fds[0]);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", folder.c_str(), "tmpfs", 0, "size=64m,mode=0755") != 0)
      _exit(77);
    const std::string found =
        emu_drive_map('S', folder.c_str()) == 0 ? work() : std::string("the drive cannot be mapped");
    const bool written = write(pipe_fds[1], found.data(), found.size()) == static_cast<ssize_t>(found.size());
    _exit(written ? 0 : 1);
  }
  close(pipe_fds[1]);
  std::string found;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    found.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return found + "the child did not end well";
  if (WEXITSTATUS(status) == 77) *skipped = true;
  return WEXITSTATUS(status) == 0 ? found : found + "the child failed";
}

bool write_file(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

std::string read_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return bytes;
}

// The source, dst the target and alias its second name, nothing else.
bool make_fixture(const std::string& folder, const Target& t, const std::string& source) {
  for (const std::string& name : FolderNames(folder)) unlink((folder + "/" + name).c_str());
  return write_file(folder + "/src", source) && make_target(folder + "/dst", t) &&
         link((folder + "/dst").c_str(), (folder + "/alias").c_str()) == 0;
}

// Cancels the copy once its first piece is in the target.
DWORD cancel_after_a_piece(LARGE_INTEGER, LARGE_INTEGER done, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD reason, HANDLE,
                           HANDLE, LPVOID) {
  return reason == CALLBACK_CHUNK_FINISHED && done.QuadPart > 0 ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

BOOL cancelled_copy() { return CopyFileExW(u"S:\\src", u"S:\\dst", cancel_after_a_piece, nullptr, nullptr, 0); }

// Both names read the target; the folder holds nothing more.
std::string old_target_differs(const std::string& folder, const Target& t, int64_t old_blocks) {
  std::string out = differs(folder + "/dst", t) + differs(folder + "/alias", t) + names_differ(folder);
  const int64_t now = blocks(folder + "/dst");
  if (now != old_blocks)
    out += "blocks " + std::to_string(now) + " where there were " + std::to_string(old_blocks) + "\n";
  return out;
}

class ReplaceSparse : public ::testing::Test {
 protected:
  TempDir dir{"emu_sparse_"};
};

// A target of 1 GiB that holds 8 KiB: a copy of 18 bytes over it needs
// room for them only, and both names read them.
TEST_F(ReplaceSparse, ACopyOverALargeSparseTargetNeedsRoomForItsDataOnly) {
  const std::string folder = dir.path();
  const std::string source = "the new 18 bytes\r\n";
  bool skipped = false;
  const std::string found = on_small_disk(
      folder,
      [&]() -> std::string {
        if (!make_fixture(folder, {"1 GiB", kGiB, {{0, 4096}, {kGiB - 4096, 4096}}}, source)) return "no fixture";
        if (!CopyFileW(u"S:\\src", u"S:\\dst", FALSE)) return "the copy failed: " + std::to_string(GetLastError());
        std::string out;
        for (const char* name : {"dst", "alias"})
          if (read_file(folder + "/" + name) != source) out += std::string(name) + " does not read the new bytes\n";
        return out + names_differ(folder);
      },
      &skipped);
  if (skipped) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(found, "");
}

// A copy cancelled after its first piece is written into the target puts
// the old bytes back, the holes where they were: extents that start and
// end inside a block, and past 2 GiB and 4 GiB where the size allows.
TEST_F(ReplaceSparse, ACancelledCopyPutsASparseTargetBackWithItsHoles) {
  const std::vector<Target> targets = {
      {"256 MiB", 256 * kMiB, {{0, 100}, {5000, 3000}, {kMiB + 123, 70000}, {100 * kMiB, 4096}, {256 * kMiB - 9, 9}}},
      {"5 GiB",
       5 * kGiB,
       {{4096, 4096}, {2 * kGiB - 10, 20}, {4 * kGiB - 4096, 12288}, {4 * kGiB + 7, 5}, {5 * kGiB - 1, 1}}},
  };
  const std::string folder = dir.path();
  const std::string source(kMiB, 'n');
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    bool skipped = false;
    const std::string found = on_small_disk(
        folder,
        [&]() -> std::string {
          if (!make_fixture(folder, t, source)) return "no fixture";
          const int64_t old_blocks = blocks(folder + "/dst");
          if (cancelled_copy()) return "the copy was not cancelled";
          std::string out;
          if (GetLastError() != ERROR_REQUEST_ABORTED) out += "error " + std::to_string(GetLastError()) + "\n";
          return out + old_target_differs(folder, t, old_blocks);
        },
        &skipped);
    if (skipped) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(found, "");
  }
}

// Each system call of a copy over the sparse target, and of a cancelled
// one, made to fail in turn: a copy leaves the old bytes or the new, and
// after a cancelled one (whose write-back may be the call that failed,
// leaving the journal) the next cancelled copy finds the old bytes and
// holes back, and nothing else in the folder.
TEST_F(ReplaceSparse, EachFailedCallLeavesTheSparseTargetWhole) {
  const Target t = {"8 MiB", 8 * kMiB, {{10, 5000}, {3 * kMiB + 1, 8192}, {8 * kMiB - 4096, 4096}}};
  const std::string folder = dir.path();
  const std::string source(128 * 1024, 'n');
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "copied");
    bool skipped = false;
    const std::string found = on_small_disk(
        folder,
        [&]() -> std::string {
          std::string out;
          int64_t n = 1;
          for (; n < 5000 && out.empty(); ++n) {
            if (!make_fixture(folder, t, source)) return "no fixture";
            const int64_t old_blocks = blocks(folder + "/dst");
            emu_sys_fault_arm(n, EIO);
            const BOOL done = cancel ? cancelled_copy() : CopyFileW(u"S:\\src", u"S:\\dst", FALSE);
            const bool fired = emu_sys_fault_fired() != 0;
            const char* call = fired ? emu_sys_fault_fired_call() : "none";
            emu_sys_fault_arm(0, 0);
            if (cancel && done) out += "the copy was not cancelled\n";
            if (cancel && !done) cancelled_copy();
            if (done && !cancel) {
              for (const char* name : {"dst", "alias"})
                if (read_file(folder + "/" + name) != source) out += std::string(name) + " is not the new file\n";
              out += names_differ(folder);
            } else {
              out += old_target_differs(folder, t, old_blocks);
            }
            if (!out.empty()) out = "call " + std::to_string(n) + " (" + call + "): " + out;
            if (!fired) break;
          }
          if (out.empty() && n < 3) out += "too few calls\n";
          return out;
        },
        &skipped);
    if (skipped) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(found, "");
  }
}

}  // namespace
}  // namespace replace_sparse
