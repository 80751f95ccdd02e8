// The C runtime's descriptor and file-system functions on real files in a
// temporary directory mapped as drive U:. Peers: glibc's stat, open and
// readdir on the Linux side of the same files.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

class CrtIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('U', dir_.path().c_str()), 0);
    ASSERT_TRUE(SetCurrentDirectoryA("U:\\"));
  }
  void TearDown() override {
    SetCurrentDirectoryA("C:\\");
    emu_drive_map('U', nullptr);
  }

  // Linux mode bits of a file under the directory, or -1.
  int Mode(const std::string& rel) {
    struct stat st;
    return stat((dir_ / rel).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
  bool Exists(const std::string& rel) { return access((dir_ / rel).c_str(), F_OK) == 0; }

  TempDir dir_;
};

TEST_F(CrtIoTest, OpenTakesWindowsFlagsAndNames) {
  // Creation with the Windows flag values; the name's case is resolved
  // against what exists.
  int fd = _open("U:\\Data.bin", _O_CREAT | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "abc", 3), 3);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "every descriptor is close-on-exec";
  EXPECT_EQ(_close(fd), 0);
  fd = _open("u:/DATA.BIN", _O_RDWR | _O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "d", 1), 1);
  _close(fd);
  std::string content(16, '\0');
  int peer = open((dir_ / "Data.bin").c_str(), O_RDONLY);
  content.resize(static_cast<size_t>(read(peer, content.data(), content.size())));
  close(peer);
  EXPECT_EQ(content, "abcd");

  // _O_EXCL on an existing file, a missing file without _O_CREAT, a
  // directory, and an access mode of 3.
  errno = 0;
  EXPECT_EQ(_open("U:\\data.bin", _O_CREAT | _O_EXCL | _O_WRONLY, _S_IWRITE), -1);
  EXPECT_EQ(errno, CRT_EEXIST);
  EXPECT_EQ(_open("U:\\missing.txt", _O_RDONLY), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
  ASSERT_TRUE(dir_.mkdir("sub"));
  EXPECT_EQ(_open("U:\\sub", _O_RDONLY), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_open("U:\\data.bin", 3), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(_sopen("U:\\data.bin", _O_RDONLY, 0x77), -1) << "an unknown share mode";
  EXPECT_EQ(errno, CRT_EINVAL);
}

TEST_F(CrtIoTest, ReadWriteAndSeekOnDescriptors) {
  int fd = _open("U:\\rw.bin", _O_CREAT | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "hello world", 11), 11);
  EXPECT_EQ(_lseek(fd, 0, SEEK_CUR), 11);
  EXPECT_EQ(_lseek(fd, 6, SEEK_SET), 6);
  char buf[16] = {};
  EXPECT_EQ(_read(fd, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(_read(fd, buf, sizeof buf), 0) << "end of file";
  EXPECT_EQ(_lseek(fd, -5, SEEK_END), 6);
  errno = 0;
  EXPECT_EQ(_lseek(fd, -1, SEEK_SET), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(_close(fd), 0);
  errno = 0;
  EXPECT_EQ(_read(fd, buf, 1), -1) << "a closed descriptor";
  EXPECT_EQ(errno, CRT_EBADF);
  EXPECT_EQ(_write(fd, "x", 1), -1);
  EXPECT_EQ(errno, CRT_EBADF);
}

// A directory's times are set as given (a probe file that came and went
// sets them back), read-only or not.
TEST_F(CrtIoTest, DirectoryTimesAreSetAsGiven) {
  ASSERT_TRUE(dir_.mkdir("d"));
  for (const mode_t mode : {0755, 0555}) {
    ASSERT_EQ(chmod((dir_ / "d").c_str(), mode), 0);
    struct __utimbuf64 times = {1000000000, 1200000000};
    EXPECT_EQ(_utime64("U:\\d", &times), 0) << mode;
    struct stat st;
    ASSERT_EQ(stat((dir_ / "d").c_str(), &st), 0);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000) << mode;
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000) << mode;
  }
  chmod((dir_ / "d").c_str(), 0755);
}

TEST_F(CrtIoTest, ReadOnlyIsTheMissingOwnerWriteBit) {
  // Without _S_IWRITE the new file is read-only; opening it for writing,
  // deleting it and setting its times are refused (also for root), reading
  // is not.
  int fd = _wopen(u"U:\\ro.txt", _O_CREAT | _O_WRONLY, _S_IREAD);
  ASSERT_GE(fd, 0);
  _close(fd);
  EXPECT_EQ(Mode("ro.txt") & 0200, 0);
  EXPECT_EQ(_access("U:\\ro.txt", 4), 0);
  EXPECT_EQ(_access("U:\\ro.txt", 2), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_open("U:\\ro.txt", _O_WRONLY), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_unlink("U:\\ro.txt"), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_utime64("U:\\ro.txt", nullptr), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_access("U:\\ro.txt", 1), -1) << "mode 1 is not a C runtime mode";
  EXPECT_EQ(errno, CRT_EINVAL);

  EXPECT_EQ(_chmod("U:\\ro.txt", _S_IREAD | _S_IWRITE), 0);
  EXPECT_NE(Mode("ro.txt") & 0200, 0);
  EXPECT_EQ(_waccess(u"U:\\RO.TXT", 6), 0);
  EXPECT_EQ(crt_remove("U:\\ro.txt"), 0);
  EXPECT_FALSE(Exists("ro.txt"));
  EXPECT_EQ(_access("U:\\ro.txt", 0), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
}

// A new file that Windows would run by its extension can be run here;
// others get no execute bits. Read-only still wins over writing.
TEST_F(CrtIoTest, NewProgramsByExtensionAreRunnable) {
  struct Case {
    const char* name;
    int permission;
    int mode_bits;  // owner's execute and write bits
  } cases[] = {
      {"U:\\script.BAT", _S_IREAD | _S_IWRITE, 0300},
      {"U:\\tool.exe", _S_IREAD | _S_IWRITE, 0300},
      {"U:\\notes.txt", _S_IREAD | _S_IWRITE, 0200},
      {"U:\\locked.cmd", _S_IREAD, 0100},
  };
  for (const Case& c : cases) {
    int fd = _open(c.name, _O_CREAT | _O_WRONLY, c.permission);
    ASSERT_GE(fd, 0) << c.name;
    _close(fd);
    EXPECT_EQ(Mode(c.name + 3) & 0300, c.mode_bits) << c.name;
  }
}

TEST_F(CrtIoTest, DirectoriesAndTheCurrentDirectory) {
  EXPECT_EQ(_mkdir("U:\\one"), 0);
  EXPECT_EQ(_mkdir("U:\\one"), -1);
  EXPECT_EQ(errno, CRT_EEXIST);
  EXPECT_EQ(_wmkdir(u"U:\\one\\\u00E9t\u00E9"), 0);
  EXPECT_TRUE(Exists("one/\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(_chdir("U:\\ONE"), 0);  // kept as written, as Windows does

  char buf[64];
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "U:\\ONE");
  EXPECT_EQ(_getcwd(buf, 6), nullptr) << "\"U:\\ONE\" needs 7 bytes";
  EXPECT_EQ(errno, CRT_ERANGE);
  char* grown = _getcwd(nullptr, 0);
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "U:\\ONE");
  free(grown);
  char16_t wbuf[64];
  ASSERT_NE(_wgetcwd(wbuf, 64), nullptr);
  EXPECT_EQ(std::u16string(wbuf), u"U:\\ONE");
  EXPECT_STREQ(_getdcwd(21, buf, sizeof buf), "U:\\ONE");
  EXPECT_EQ(_getdrive(), 21);
  EXPECT_EQ(_getdcwd(17, buf, sizeof buf), nullptr) << "Q: is not mapped";
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_STREQ(_fullpath(buf, "x\\..\\y.txt", sizeof buf), "U:\\ONE\\y.txt");

  // Relative names resolve against the emulated directory.
  int fd = _creat("rel.txt", _S_IWRITE);
  ASSERT_GE(fd, 0);
  _close(fd);
  EXPECT_TRUE(Exists("one/rel.txt"));
  EXPECT_EQ(_rmdir("U:\\ONE"), -1);
  EXPECT_EQ(errno, CRT_ENOTEMPTY);
  EXPECT_EQ(_rmdir("U:\\one\\rel.txt"), -1);
  EXPECT_EQ(errno, CRT_ENOTDIR);
  EXPECT_EQ(_unlink("U:\\ONE"), -1) << "a directory is not unlinked";
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(_chdir("U:\\nowhere"), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
}

// A drive change lands on that drive's own current directory; a drive out
// of range or unmapped leaves the current drive alone.
TEST_F(CrtIoTest, ChdriveKeepsEachDrivesDirectory) {
  ASSERT_EQ(_mkdir("U:\\one"), 0);
  ASSERT_EQ(_chdir("U:\\one"), 0);
  ASSERT_EQ(_chdir("C:\\"), 0);
  ASSERT_EQ(_getdrive(), 3);
  char buf[64];
  EXPECT_EQ(_chdrive(21), 0);
  EXPECT_EQ(_getdrive(), 21);
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "U:\\one");
  for (int bad : {0, -1, 27, 17}) {
    EXPECT_EQ(_chdrive(bad), -1) << bad;
    EXPECT_EQ(errno, CRT_EACCES) << bad;
    EXPECT_EQ(_getdrive(), 21) << bad;
  }
  EXPECT_EQ(_chdrive(3), 0);
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\");
}

TEST_F(CrtIoTest, RenameNeverReplaces) {
  ASSERT_TRUE(dir_.touch("a.txt", 0644, "A"));
  ASSERT_TRUE(dir_.touch("b.txt", 0644, "B"));
  EXPECT_EQ(crt_rename("U:\\a.txt", "U:\\b.txt"), -1);
  EXPECT_EQ(errno, CRT_EACCES);
  EXPECT_EQ(crt_rename("U:\\a.txt", "U:\\c.txt"), 0);
  EXPECT_TRUE(Exists("c.txt"));
  EXPECT_FALSE(Exists("a.txt"));
  // A change of letter case only renames the file itself.
  EXPECT_EQ(_wrename(u"U:\\c.txt", u"U:\\C.TXT"), 0);
  EXPECT_TRUE(Exists("C.TXT"));
  EXPECT_FALSE(Exists("c.txt"));
  EXPECT_EQ(crt_rename("U:\\missing", "U:\\d.txt"), -1);
  EXPECT_EQ(errno, CRT_ENOENT);
}

// A name whose folder is missing, or has a file in its place, is answered
// as the system call answers it, by every call that renames or removes.
TEST_F(CrtIoTest, RenamesAndRemovalsOfANameWithoutItsFolder) {
  ASSERT_TRUE(dir_.touch("a.txt", 0644, "A"));
  ASSERT_TRUE(dir_.touch("file", 0644, "F"));
  const struct {
    const char* name;
    int error;
  } names[] = {{"U:\\missing\\x.txt", CRT_ENOENT}, {"U:\\file\\x.txt", CRT_ENOTDIR}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    errno = 0;
    EXPECT_EQ(_unlink(n.name), -1);
    EXPECT_EQ(errno, n.error);
    errno = 0;
    EXPECT_EQ(crt_remove(n.name), -1);
    EXPECT_EQ(errno, n.error);
    errno = 0;
    EXPECT_EQ(crt_rename(n.name, "U:\\b.txt"), -1);
    EXPECT_EQ(errno, n.error);
    errno = 0;
    EXPECT_EQ(crt_rename("U:\\a.txt", n.name), -1);
    EXPECT_EQ(errno, n.error);
  }
  EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "file"}));
}

// A second name of the same file is another entry: the rename refuses it
// as any existing target, in any letter case and in any folder, and
// leaves both names as they were.
TEST_F(CrtIoTest, RenameOntoAnotherNameOfTheSameFileIsRefused) {
  const struct {
    const char* link;  // below the folder
    const char* target;
  } cases[] = {
      {"hl.txt", "U:\\hl.txt"},
      {"hl.txt", "U:\\HL.TXT"},
      {"sub/hl.txt", "U:\\sub\\hl.txt"},
      {"sub/hl.txt", "U:\\sub\\HL.TXT"},
  };
  for (const auto& c : cases)
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(c.target) + (wide ? ", _wrename" : ", rename"));
      for (const std::string& name : FolderNames(dir_.path())) ASSERT_TRUE(RemoveTree(dir_ / name));
      ASSERT_TRUE(dir_.mkdir("sub"));
      ASSERT_TRUE(dir_.touch("f.txt", 0644, "F"));
      ASSERT_EQ(link((dir_ / "f.txt").c_str(), (dir_ / c.link).c_str()), 0);
      const std::u16string target16(c.target, c.target + strlen(c.target));
      EXPECT_EQ(wide ? _wrename(u"U:\\f.txt", target16.c_str()) : crt_rename("U:\\f.txt", c.target), -1);
      EXPECT_EQ(errno, CRT_EACCES);
      const bool beside = std::string(c.link) == "hl.txt";
      const std::set<std::string> top =
          beside ? std::set<std::string>{"f.txt", "hl.txt", "sub"} : std::set<std::string>{"f.txt", "sub"};
      const std::set<std::string> below = beside ? std::set<std::string>{} : std::set<std::string>{"hl.txt"};
      EXPECT_EQ(FolderNames(dir_.path()), top);
      EXPECT_EQ(FolderNames(dir_ / "sub"), below);
    }
}

TEST_F(CrtIoTest, StatRecordsInTheCRuntimeForm) {
  ASSERT_TRUE(dir_.touch("tool.EXE", 0644, "12345"));
  ASSERT_TRUE(dir_.touch("plain.txt", 0444, "x"));
  ASSERT_TRUE(dir_.mkdir("d"));
  struct stat peer;
  ASSERT_EQ(stat((dir_ / "tool.EXE").c_str(), &peer), 0);

  struct _stat64 st;
  ASSERT_EQ(_stat64("U:\\TOOL.exe", &st), 0);
  EXPECT_EQ(st.st_size, 5);
  EXPECT_EQ(st.st_mode, _S_IFREG | 0777) << "read, write and execute, copied to group and other";
  EXPECT_EQ(st.st_dev, 20u) << "U: is drive 20 counted from A: = 0";
  EXPECT_EQ(st.st_mtime, peer.st_mtim.tv_sec);
  EXPECT_EQ(st.st_nlink, 1);

  struct _stat64i32 small;
  ASSERT_EQ(_stat64i32("U:\\plain.txt", &small), 0);
  EXPECT_EQ(small.st_mode, _S_IFREG | 0444);
  ASSERT_EQ(_wstat64(u"U:\\d\\", &st), 0);
  EXPECT_EQ(st.st_mode, _S_IFDIR | 0777);
  EXPECT_EQ(_stat64("U:\\plain.txt\\", &st), -1) << "a separator after a file name";
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(_stat64("U:\\*.txt", &st), -1);
  EXPECT_EQ(errno, CRT_ENOENT);

  struct __utimbuf64 times = {1000000000, 1200000000};
  ASSERT_EQ(_wutime64(u"U:\\tool.exe", &times), 0);
  ASSERT_EQ(stat((dir_ / "tool.EXE").c_str(), &peer), 0);
  EXPECT_EQ(peer.st_atim.tv_sec, 1000000000);
  EXPECT_EQ(peer.st_mtim.tv_sec, 1200000000);
}

// Names found by a search, in order.
std::vector<std::string> FindAll(const char* pattern) {
  std::vector<std::string> names;
  struct __finddata64_t found;
  intptr_t h = _findfirst64(pattern, &found);
  if (h == -1) return names;
  do names.push_back(found.name);
  while (_findnext64(h, &found) == 0);
  EXPECT_EQ(errno, CRT_ENOENT);
  EXPECT_EQ(_findclose(h), 0);
  return names;
}

TEST_F(CrtIoTest, FindMatchesWindowsWildcards) {
  for (const char* name : {"b.TXT", "a.txt", "readme", "c.txt.bak", "x.dat"}) ASSERT_TRUE(dir_.touch(name));
  ASSERT_TRUE(dir_.mkdir("Sub"));
  ASSERT_TRUE(dir_.touch("Sub/inner.txt", 0444, "1234"));
  ASSERT_TRUE(dir_.touch("bad|name"));  // no Windows name: never listed

  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll("U:\\*.txt"), (V{"a.txt", "b.TXT"}));
  EXPECT_EQ(FindAll("U:\\*.*"), (V{"a.txt", "b.TXT", "c.txt.bak", "readme", "Sub", "x.dat"}))
      << "the drive root lists no . and ..";
  EXPECT_EQ(FindAll("U:\\readme.*"), (V{"readme"})) << "a name without an extension matches X.*";
  EXPECT_EQ(FindAll("U:\\*."), (V{"readme", "Sub"}));
  EXPECT_EQ(FindAll("U:\\?.txt"), (V{"a.txt", "b.TXT"}));
  EXPECT_EQ(FindAll("U:\\SUB\\*"), (V{".", "..", "inner.txt"}));
  // Where the C runtime's search once read patterns otherwise than
  // FindFirstFile: both now follow the DOS rules.
  const struct {
    const char* pattern;
    V names;
  } dos_rules[] = {
      {"U:\\readme?", {"readme"}},  // '?' matches nothing at the end
      {"U:\\a?.txt", {"a.txt"}},    // nor before a dot
      {"U:\\????????.???", {"a.txt", "b.TXT", "readme", "Sub", "x.dat"}},
      {"U:\\<.txt", {"a.txt", "b.TXT"}},  // '<' is "*" before a dot
      {"U:\\x>.dat", {"x.dat"}},          // '>' is '?'
      {"U:\\a\"txt", {"a.txt"}},          // '"' is '.'
  };
  for (const auto& c : dos_rules) EXPECT_EQ(FindAll(c.pattern), c.names) << c.pattern;

  struct _finddata64i32_t found;
  intptr_t h = _findfirst64i32("U:\\sub\\inner.*", &found);
  ASSERT_NE(h, -1);
  EXPECT_EQ(found.size, 4u);
  EXPECT_EQ(found.attrib, static_cast<uint32_t>(_A_ARCH | _A_RDONLY));
  EXPECT_EQ(_findclose(h), 0);
  EXPECT_EQ(_findclose(h), -1) << "a closed handle is refused";
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(_findfirst64i32("U:\\*.none", &found), -1);
  EXPECT_EQ(errno, CRT_ENOENT);

  struct _wfinddata64_t wide;
  ASSERT_TRUE(dir_.touch("\xE4\xB8\xAD.txt"));
  h = _wfindfirst64(u"U:\\\u4E2D.*", &wide);
  ASSERT_NE(h, -1);
  EXPECT_EQ(std::u16string(wide.name), u"\u4E2D.txt");
  EXPECT_EQ(_wfindnext64(h, &wide), -1);
  _findclose(h);
}

TEST_F(CrtIoTest, TemporaryFilesGoAwayOnClose) {
  int fd = _open("U:\\t.tmp", _O_CREAT | _O_RDWR | _O_TEMPORARY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(Exists("t.tmp"));
  EXPECT_EQ(_close(fd), 0);
  EXPECT_FALSE(Exists("t.tmp"));
  EXPECT_EQ(_close(fd), -1);
  EXPECT_EQ(errno, CRT_EBADF);
}

}  // namespace
