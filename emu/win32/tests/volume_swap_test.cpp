// What was learned of one volume is not applied to another mounted later at
// the same device number: in one process a volume is mounted, used,
// unmounted, and a volume of another kind mounted in its place (FUSE
// volumes and tmpfs share anonymous device numbers), where every call then
// answers as in a process that never saw the first. Needs root, /dev/fuse
// and the FAT volume's FUSE driver (fusefat, mkfs.vfat, losetup); run by
// hand without them it is skipped, under the test command (which mounts
// such volumes itself) it fails.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emu/win32/win32.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/temp_dir.h"

namespace {

bool shell(const std::string& command) { return system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0; }

// Why volumes cannot be mounted here, or "" when they can.
std::string cannot_mount() {
  if (geteuid() != 0) return "needs root to mount volumes";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "needs /dev/fuse";
  if (!shell("command -v fusefat && command -v mkfs.vfat && command -v losetup"))
    return "needs fusefat, mkfs.vfat and losetup";
  return "";
}

// A volume of one kind mounted at a folder, unmounted when it goes.
class Mounted {
 public:
  enum Kind { kTmpfs, kFat };
  Mounted(Kind kind, const std::string& at, const std::string& scratch) : at_(at) {
    if (kind == kTmpfs) {
      mounted_ = mount("none", at.c_str(), "tmpfs", 0, "mode=0700") == 0;
      return;
    }
    const std::string image = scratch + "/fat.img";
    if (!shell("rm -f " + image + " && truncate -s 16M " + image + " && mkfs.vfat " + image)) return;
    FILE* out = popen(("losetup -f --show " + image).c_str(), "r");
    char name[64] = {};
    if (out == nullptr) return;
    if (fgets(name, sizeof name, out) != nullptr) loop_ = std::string(name, strcspn(name, "\n"));
    pclose(out);
    mounted_ = !loop_.empty() && shell("fusefat -o rw+ " + loop_ + " " + at);
  }
  ~Mounted() {
    if (mounted_ && !unmount()) umount2(at_.c_str(), MNT_DETACH);
    if (!loop_.empty()) shell("losetup -d " + loop_);
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  bool ok() const { return mounted_; }
  bool unmount() {
    mounted_ = mounted_ && umount2(at_.c_str(), 0) != 0;
    return !mounted_;
  }
  dev_t dev() const {
    struct stat st;
    return stat(at_.c_str(), &st) == 0 ? st.st_dev : 0;
  }

 private:
  std::string at_;
  std::string loop_;
  bool mounted_ = false;
};

// A name below the mount point in Windows form, on drive C: (the root).
std::u16string win(const std::string& dir, const char* name) {
  std::string full = "c:" + dir + "/" + name;
  for (char& c : full)
    if (c == '/') c = '\\';
  return std::u16string(full.begin(), full.end());
}

std::string answer(BOOL ok) { return ok ? "ok" : "error " + std::to_string(GetLastError()); }

// The answer, then each entry with its bytes.
std::string outcome(BOOL ok, const std::string& dir) {
  std::string out = answer(ok) + " |";
  for (const auto& [name, bytes] : TreeContents(dir)) out += " " + name + "=" + bytes;
  return out;
}

// What a process learns of a volume by using it: a copy made and made
// again over its target (a link, an exchange), a file renamed and a folder
// moved without replacing, and a lookup by another case.
void use(const std::string& dir) {
  FILE* f = fopen((dir + "/a.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("a", f);
  fclose(f);
  EXPECT_TRUE(CopyFileW(win(dir, "a.txt").c_str(), win(dir, "b.txt").c_str(), FALSE));
  EXPECT_TRUE(CopyFileW(win(dir, "a.txt").c_str(), win(dir, "b.txt").c_str(), FALSE));
  EXPECT_TRUE(MoveFileExW(win(dir, "b.txt").c_str(), win(dir, "c.txt").c_str(), 0));
  EXPECT_TRUE(CreateDirectoryW(win(dir, "d").c_str(), nullptr));
  EXPECT_TRUE(MoveFileExW(win(dir, "d").c_str(), win(dir, "e").c_str(), 0));
  GetFileAttributesW(win(dir, "A.TXT").c_str());
}

struct Call {
  const char* what;
  std::function<BOOL(const std::string& dir)> run;
  const char* after;  // the outcome, as a fresh process gives it
};

struct Swap {
  const char* what;
  Mounted::Kind first, second;
  std::vector<std::pair<const char*, const char*>> files;  // on the second
  std::vector<Call> calls;
};

BOOL delete_t(const std::string& d) { return DeleteFileW(win(d, "t.txt").c_str()); }
BOOL move_t(const std::string& d) { return MoveFileExW(win(d, "t.txt").c_str(), win(d, "u.txt").c_str(), 0); }
BOOL copy_over_t(const std::string& d) { return CopyFileW(win(d, "new").c_str(), win(d, "t.txt").c_str(), FALSE); }
BOOL respell_a(const std::string& d) {
  return MoveFileExW(win(d, "a.txt").c_str(), win(d, "A.TXT").c_str(), MOVEFILE_REPLACE_EXISTING);
}

const Swap kSwaps[] = {
    {"FAT, then tmpfs with twins",
     Mounted::kFat,
     Mounted::kTmpfs,
     {{"t.txt", "lo"}, {"T.TXT", "UP"}, {"new", "N"}, {"a.txt", "a"}},
     {{"DeleteFileW(t.txt)", delete_t, "ok | T.TXT=UP a.txt=a new=N"},
      {"MoveFileExW(t.txt, u.txt)", move_t, "ok | T.TXT=UP a.txt=a new=N u.txt=lo"},
      {"CopyFileW(new, t.txt)", copy_over_t, "ok | T.TXT=UP a.txt=a new=N t.txt=N"},
      {"MoveFileExW(a.txt, A.TXT, replace)", respell_a, "ok | A.TXT=a T.TXT=UP new=N t.txt=lo"}}},
    {"tmpfs, then FAT",
     Mounted::kTmpfs,
     Mounted::kFat,
     {{"a.txt", "a"}, {"new", "N"}},
     {{"MoveFileExW(a.txt, A.TXT, replace)", respell_a, "ok | A.TXT=a new=N"},
      {"CopyFileW(new, t.txt)", copy_over_t, "ok | a.txt=a new=N t.txt=N"}}},
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.what; }

class VolumeSwap : public ::testing::TestWithParam<Swap> {};

TEST_P(VolumeSwap, TheSecondVolumeAnswersAsInAFreshProcess) {
  const std::string why = cannot_mount();
  if (!why.empty()) {
    if (getenv("QEV_FAT_DIR") != nullptr) FAIL() << why << ", and the test command mounts volumes";
    GTEST_SKIP() << why;
  }
  const std::string unheld = VolumeNotHeld("QEV_FAT_DIR");
  if (!unheld.empty()) FAIL() << unheld;
  const Swap& swap = GetParam();
  TempDir tmp;
  const std::string at = tmp / "vol";
  ASSERT_TRUE(tmp.mkdir("vol"));
  dev_t first_dev = 0;
  {
    Mounted first(swap.first, at, tmp.path());
    ASSERT_TRUE(first.ok());
    first_dev = first.dev();
    use(at);
    ASSERT_TRUE(first.unmount()) << strerror(errno);
  }
  Mounted second(swap.second, at, tmp.path());
  ASSERT_TRUE(second.ok());
  if (second.dev() != first_dev) GTEST_SKIP() << "the kernel gave the second volume another device number";
  for (const Call& call : swap.calls) {
    for (const auto& [name, bytes] : TreeContents(at)) unlink((at + "/" + name).c_str());
    for (const auto& [name, bytes] : swap.files) {
      FILE* f = fopen((at + "/" + name).c_str(), "w");
      ASSERT_NE(f, nullptr);
      fputs(bytes, f);
      fclose(f);
    }
    EXPECT_EQ(outcome(call.run(at), at), call.after) << call.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeSwap, ::testing::ValuesIn(kSwaps), [](const ::testing::TestParamInfo<Swap>& info) {
      return info.param.first == Mounted::kFat ? std::string("FatThenTmpfs") : std::string("TmpfsThenFat");
    });

}  // namespace
