// New files that must be new and their owner's alone: exclusive creates
// ("x", _O_EXCL) against links planted at the name, owner-only creates
// ("p", _O_OWNER_ONLY) under the umasks a process may run with, and
// temporary names nobody can predict.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "emu/crt/crt_tmp.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the runtime's create calls on drive U:, which is mapped to a fresh temporary directory,
// and then looks at the results from the host side through the same directory. SetUp maps the
// drive before making it current; TearDown goes back to C: before unmapping, so the process-wide
// current directory does not stay on a drive that is gone. The tests pass Windows names to the
// runtime and host paths to `lstat`, `access` and `unlink`, so a wrong mode or a followed link
// shows up independently of the runtime's own view.
class CrtPrivateCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('U', dir_.path().c_str()), 0);
    ASSERT_TRUE(SetCurrentDirectoryA("U:\\"));
  }
  void TearDown() override {
    SetCurrentDirectoryA("C:\\");
    emu_drive_map('U', nullptr);
  }
  // `lstat` reports a link itself and not its target. The mask drops the file type bits, and -1
  // for a missing file equals no real mode.
  int Mode(const std::string& rel) {
    struct stat st;
    return lstat((dir_ / rel).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
  bool IsLink(const std::string& rel) {
    struct stat st;
    return lstat((dir_ / rel).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  TempDir dir_;
};

// Restores the umask a test changed.
struct Umask {
  // `umask` installs the new mask and returns the old one, so a single call both sets and saves
  // it.
  explicit Umask(mode_t mask) : old(umask(mask)) {}
  ~Umask() { umask(old); }
  mode_t old;
};

TEST_F(CrtPrivateCreate, ExclusiveCreatesRefuseALinkAndWriteNothingThroughIt) {
  // A link to a name that does not exist yet, and one to a file that does.
  ASSERT_EQ(symlink((dir_ / "victim.txt").c_str(), (dir_ / "dangling.txt").c_str()), 0);
  ASSERT_TRUE(dir_.touch("kept.txt", 0644, "kept"));
  ASSERT_EQ(symlink((dir_ / "kept.txt").c_str(), (dir_ / "to_kept.txt").c_str()), 0);
  for (const char* name : {"U:\\dangling.txt", "U:\\to_kept.txt"}) {
    SCOPED_TRACE(name);
    errno = 0;
    EXPECT_EQ(_open(name, _O_CREAT | _O_EXCL | _O_WRONLY, _S_IREAD | _S_IWRITE), -1);
    EXPECT_EQ(errno, CRT_EEXIST);
    errno = 0;
    EXPECT_EQ(crt_fopen(name, "wx"), nullptr);
    EXPECT_EQ(errno, CRT_EEXIST);
    EXPECT_EQ(crt_fopen(name, "wxp"), nullptr);
  }
  // The path given here is the link's target, so a create that had followed the dangling link
  // would make it exist.
  EXPECT_NE(access((dir_ / "victim.txt").c_str(), F_OK), 0) << "nothing was created through the link";
  EXPECT_EQ(dir_.read("kept.txt"), "kept");
  EXPECT_TRUE(IsLink("dangling.txt"));
}

TEST_F(CrtPrivateCreate, OwnerOnlyCreatesGiveTheOwnerAloneWhateverTheUmask) {
  struct Case {
    const char* name;
    int oflag;  // for _open; 0: crt_fopen with mode
    const char* mode;
    int permission;
    // -1 means the mode is worked out from the current umask.
    int expected;
  };
  // The names matter: .bat and .cmd files also get the owner's execute bit, 0700 against 0600.
  // Leaving out `_S_IWRITE` gives 0400.
  const Case cases[] = {
      {"data.txt", 0, "wxp", 0, 0600},
      {"run.bat", 0, "wxp", 0, 0700},
      {"plus.dat", 0, "w+p", 0, 0600},
      {"open.dat", _O_CREAT | _O_EXCL | _O_OWNER_ONLY | _O_RDWR, nullptr, _S_IREAD | _S_IWRITE, 0600},
      {"open.cmd", _O_CREAT | _O_EXCL | _O_OWNER_ONLY | _O_RDWR, nullptr, _S_IREAD | _S_IWRITE, 0700},
      {"read_only.dat", _O_CREAT | _O_OWNER_ONLY | _O_RDWR, nullptr, _S_IREAD, 0400},
      {"plain.dat", 0, "wx", 0, -1},  // without "p": the umask decides, as before
  };
  for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
    Umask scoped(mask);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " umask " + std::to_string(mask));
      const std::string name = std::string("U:\\") + c.name;
      if (c.mode != nullptr) {
        FILE* f = crt_fopen(name.c_str(), c.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(crt_fclose(f), 0);
      } else {
        const int fd = _open(name.c_str(), c.oflag, c.permission);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(_close(fd), 0);
      }
      // A plain "wx" create under umask 022 gives 0666 & ~022 = 0644, under 0 it gives 0666, and
      // under 077 it gives 0600.
      const int expected = c.expected >= 0 ? c.expected : static_cast<int>(0666 & ~mask);
      EXPECT_EQ(Mode(c.name), expected);
      ASSERT_EQ(chmod((dir_ / c.name).c_str(), 0600), 0);
      // The same names come back under the next umask, where an exclusive create would refuse a
      // file left behind.
      ASSERT_EQ(unlink((dir_ / c.name).c_str()), 0);
    }
  }
}

TEST_F(CrtPrivateCreate, TemporaryNamesCannotBeForetold) {
  ASSERT_TRUE(dir_.mkdir("t"));
  const char* tmp = getenv("TMP");
  // The text is copied because `unsetenv` may invalidate what `getenv` returned; afterwards `tmp`
  // only tells whether the variable was set.
  const std::string kept = tmp != nullptr ? tmp : "";
  // A usable TMP would win over the folder passed to `_tempnam`.
  ASSERT_EQ(unsetenv("TMP"), 0);
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    char* name = _tempnam("U:\\t", "pre");
    ASSERT_NE(name, nullptr);
    const std::string text = name;
    free(name);
    // The prefix U:\t\pre is 8 characters long, so the varying part begins at index 8.
    ASSERT_EQ(text.compare(0, 8, "U:\\t\\pre"), 0) << text;
    const std::string part = text.substr(8);
    EXPECT_EQ(part.size(), 12u) << text;
    // Ten digits and the letters a to v make 32 symbols, 5 bits each, so 12 characters can carry
    // 60 bits.
    EXPECT_EQ(part.find_first_not_of("0123456789abcdefghijklmnopqrstuv"), std::string::npos) << text;
    seen.insert(part);
  }
  EXPECT_EQ(seen.size(), 64u) << "each name is new";
  // No folder that is there: the shared temporary folder, never the root.
  char* name = _tempnam(nullptr, "q");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind(SystemTempFolderOnDriveC() + "q", 0), 0u) << name;
  free(name);
  if (tmp != nullptr) setenv("TMP", kept.c_str(), 1);
}

}  // namespace
