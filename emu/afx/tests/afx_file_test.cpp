// CFile on real files by Windows names, CMemFile, CArchive round trips and
// its end-of-file errors, and the profile's binary entries on the registry
// store.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/afx/afx_file.h"
#include "emu/afx/afx_sys_seam.h"
#include "emu/win32/registry/registry.h"
#include "tests/support/fd_capture.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The Windows name of a Linux path on drive C: (mapped to /), written with
// backslashes.
std::string windows_name(const std::string& linux_path) {
  std::string name = "C:" + linux_path;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The descriptor flags of the process's descriptor open on path, -1 if none.
int fd_flags_of(const std::string& path) {
  int flags = -1;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == path) flags = fcntl(atoi(entry->d_name), F_GETFD);
  }
  if (dir != nullptr) closedir(dir);
  return flags;
}

// Runs f, which must throw a framework exception of type E; returns its cause.
template <typename E, typename F>
int32_t cause_thrown(F f) {
  try {
    f();
  } catch (E* e) {
    const int32_t cause = e->m_cause;
    e->Delete();
    return cause;
  }
  ADD_FAILURE() << "nothing thrown";
  return -1;
}

TEST(CFile, ReadsAndWritesFilesByWindowsName) {
  TempDir dir;
  ASSERT_TRUE(dir.touch("part.mnu", 0644, "bolt\r\nnut\r\n"));

  CFile file;
  CFileException error;
  ASSERT_TRUE(file.Open(windows_name(dir / "PART.MNU").c_str(), CFile::modeRead | CFile::typeBinary, &error));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(fd_flags_of(dir / "part.mnu") & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(file.GetLength(), 11u);
  char text[32] = {};
  EXPECT_EQ(file.Read(text, sizeof text), 11u);
  EXPECT_STREQ(text, "bolt\r\nnut\r\n");
  EXPECT_EQ(file.Read(text, sizeof text), 0u);
  EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
  EXPECT_EQ(file.Read(text, 3), 3u);
  EXPECT_EQ(std::string(text, 3), "nut");
  EXPECT_EQ(cause_thrown<CFileException>([&] { file.Write("x", 1); }), CFileException::accessDenied);
  file.Close();
  EXPECT_FALSE(file.IsOpen());

  const std::string out = "c:" + (dir / "out.bin");
  ASSERT_TRUE(file.Open(out.c_str(), CFile::modeCreate | CFile::modeWrite));
  file.Write("abc", 3);
  file.Close();
  ASSERT_TRUE(file.Open(out.c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), 3u);
}

TEST(CFile, OpenFailuresGiveTheirCause) {
  TempDir dir;
  ASSERT_TRUE(dir.touch("locked.txt", 0444, "x"));
  ASSERT_TRUE(dir.mkdir("sub"));
  const struct {
    std::string name;
    UINT flags;
    int32_t cause;
    int32_t os_error;
  } cases[] = {
      {windows_name(dir / "missing.mnu"), CFile::modeRead, CFileException::fileNotFound, 2},
      {windows_name(dir / "nodir\\missing.mnu"), CFile::modeRead, CFileException::badPath, 3},
      {windows_name(dir / "bad?name"), CFile::modeRead, CFileException::badPath, 123},
      {windows_name(dir / "locked.txt"), CFile::modeWrite, CFileException::accessDenied, 5},
      {windows_name(dir / "sub"), CFile::modeRead, CFileException::accessDenied, 5},
  };
  for (const auto& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.name.c_str(), c.flags, &error)) << c.name;
    EXPECT_EQ(error.m_cause, c.cause) << c.name;
    EXPECT_EQ(error.m_lOsError, c.os_error) << c.name;
    EXPECT_FALSE(file.IsOpen());
  }
  CFile file;
  EXPECT_FALSE(file.Open(windows_name(dir / "missing").c_str(), CFile::modeRead));  // no error record
}

// Every system call CFile makes passes the framework's seam: each one,
// failed in turn, reaches the caller as Open's FALSE or a thrown
// CFileException with the error's cause, never as a success.
TEST(CFile, EachFailedSystemCallIsReported) {
  TempDir dir;
  ASSERT_TRUE(dir.touch("data.bin", 0644, "0123456789"));
  const std::string name = windows_name(dir / "data.bin");
  constexpr int kDiskFull = 112;  // ERROR_DISK_FULL, the Windows error of ENOSPC
  constexpr int kDenied = 5;      // ERROR_ACCESS_DENIED, of EACCES
  const struct {
    const char* what;
    UINT flags;
    int64_t nth;  // the failed call, counted from the step
    int err;
    const char* call;
    int32_t os_error;
    bool in_open;  // the step is the Open itself, else one on the open file
  } cases[] = {
      {"status before a write open", CFile::modeReadWrite, 1, EACCES, "emu_sys_stat", kDenied, true},
      {"the open", CFile::modeReadWrite, 2, EACCES, "emu_sys_open", kDenied, true},
      {"status of the opened file", CFile::modeRead, 2, EACCES, "emu_sys_fstat", kDenied, true},
      {"a write", CFile::modeReadWrite, 1, ENOSPC, "emu_sys_write", kDiskFull, false},
      {"a read", CFile::modeRead, 1, EACCES, "emu_sys_read", kDenied, false},
      {"a seek", CFile::modeRead, 1, EACCES, "emu_sys_lseek", kDenied, false},
      {"the length", CFile::modeRead, 1, EACCES, "emu_sys_fstat", kDenied, false},
      {"the close after a write", CFile::modeReadWrite, 1, ENOSPC, "emu_sys_close", kDiskFull, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFile file;
    CFileException error;
    if (c.in_open) {
      emu_afx_sys_fault_arm(c.nth, c.err);
      EXPECT_FALSE(file.Open(name.c_str(), c.flags, &error));
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(error.m_lOsError, c.os_error);
    } else {
      ASSERT_TRUE(file.Open(name.c_str(), c.flags));
      char buffer[4];
      const std::string step = c.call;
      emu_afx_sys_fault_arm(c.nth, c.err);
      const int32_t os_error = [&] {
        try {
          if (step == "emu_sys_write") file.Write("abc", 3);
          if (step == "emu_sys_read") file.Read(buffer, sizeof buffer);
          if (step == "emu_sys_lseek") file.Seek(2, CFile::begin);
          if (step == "emu_sys_fstat") file.GetLength();
          if (step == "emu_sys_close") file.Close();
        } catch (CFileException* e) {
          const int32_t thrown = e->m_lOsError;
          e->Delete();
          return thrown;
        }
        return 0;
      }();
      EXPECT_EQ(os_error, c.os_error);
    }
    // Read before disarming, which clears the mark.
    EXPECT_TRUE(emu_afx_sys_fault_fired());
    EXPECT_STREQ(emu_afx_sys_fault_fired_call() != nullptr ? emu_afx_sys_fault_fired_call() : "", c.call);
    emu_afx_sys_fault_arm(0, 0);
  }
  // A failed close still lets the descriptor go, and the bytes of the
  // failed runs were never written.
  CFile file;
  ASSERT_TRUE(file.Open(name.c_str(), CFile::modeRead));
  char text[16] = {};
  EXPECT_EQ(file.Read(text, sizeof text), 10u);
  EXPECT_STREQ(text, "0123456789");
}

// Stores a mix of values, then loads them back, with archive buffers smaller
// than a value, odd-sized and the default.
TEST(CArchive, RoundTripThroughMemFileAtAnyBufferSize) {
  for (int32_t buffer_size : {1, 3, 4096}) {
    CMemFile store_file(16);
    {
      CArchive ar(&store_file, CArchive::store, buffer_size);
      ar << int32_t{3} << int32_t{-2} << uint32_t{0xA1B2C3D4u} << uint16_t{0xBEEF} << uint8_t{7} << 2.5;
      for (int32_t i = 0; i < 1000; ++i) ar << i;
    }  // the destructor flushes
    const uint64_t length = store_file.GetLength();
    ASSERT_EQ(length, 4u + 4 + 4 + 2 + 1 + 8 + 4000) << buffer_size;
    BYTE* bytes = store_file.Detach();
    EXPECT_EQ(store_file.GetLength(), 0u);
    ASSERT_NE(bytes, nullptr);
    const BYTE head[] = {3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xEF, 0xBE, 7};
    EXPECT_EQ(memcmp(bytes, head, sizeof head), 0) << "little-endian";

    CMemFile load_file(bytes, static_cast<UINT>(length));
    CArchive ar(&load_file, CArchive::load, buffer_size);
    int32_t a, b;
    uint32_t c;
    uint16_t d;
    uint8_t e;
    double f;
    ar >> a >> b >> c >> d >> e >> f;
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0xA1B2C3D4u);
    EXPECT_EQ(d, 0xBEEF);
    EXPECT_EQ(e, 7);
    EXPECT_EQ(f, 2.5);
    int32_t wrong = 0;
    for (int32_t i = 0; i < 1000 && wrong == 0; ++i) {
      int32_t v;
      ar >> v;
      if (v != i) wrong = i + 1;
    }
    EXPECT_EQ(wrong, 0) << buffer_size;
    ar.Close();
    free(bytes);
  }
}

TEST(CArchive, ShortValuesThrowEndOfFile) {
  BYTE three[] = {1, 2, 3};
  CMemFile short_file(three, sizeof three);
  CArchive short_ar(&short_file, CArchive::load);
  int32_t v = 0;
  EXPECT_EQ(cause_thrown<CArchiveException>([&] { short_ar >> v; }), CArchiveException::endOfFile);

  // A count that claims more widths than were stored, loaded as the widget
  // does: the widths present arrive, then the end-of-file error.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << int32_t{3} << int32_t{120} << int32_t{80};
    ar.Close();
  }
  file.Seek(0, CFile::begin);
  CArchive ar(&file, CArchive::load);
  int32_t count = 0;
  ar >> count;
  std::vector<int32_t> widths;
  bool ended = false;
  try {
    for (int32_t i = 0; i < count; ++i) {
      int32_t w;
      ar >> w;
      widths.push_back(w);
    }
  } catch (CArchiveException* e) {
    ended = e->m_cause == CArchiveException::endOfFile;
    e->Delete();
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(widths, (std::vector<int32_t>{120, 80}));

  // Wrong direction.
  EXPECT_EQ(cause_thrown<CArchiveException>([&] { ar << int32_t{1}; }), CArchiveException::readOnly);
  CArchive store(&file, CArchive::store);
  EXPECT_EQ(cause_thrown<CArchiveException>([&] { store >> v; }), CArchiveException::writeOnly);
}

// Over a disk file: a closed loading archive leaves the file just after what
// it consumed, though it read ahead a whole buffer.
TEST(CArchive, DiskFileAndReadAhead) {
  TempDir dir;
  const std::string name = windows_name(dir / "widths.dat");
  {
    CFile file;
    ASSERT_TRUE(file.Open(name.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    ar << int32_t{2} << int32_t{55} << int32_t{66};
  }
  CFile file;
  ASSERT_TRUE(file.Open(name.c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), 12u);
  int32_t count = 0;
  {
    CArchive ar(&file, CArchive::load);
    ar >> count;
  }
  EXPECT_EQ(count, 2);
  BYTE next[4];
  ASSERT_EQ(file.Read(next, 4), 4u);
  EXPECT_EQ(next[0], 55);
}

TEST(CMemFile, GrowsSeeksAndDetaches) {
  CMemFile file(8);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Detach(), nullptr);  // nothing written yet
  file.Write("abcdefghij", 10);
  EXPECT_EQ(file.Seek(-3, CFile::end), 7u);
  char tail[8] = {};
  EXPECT_EQ(file.Read(tail, sizeof tail), 3u);
  EXPECT_STREQ(tail, "hij");
  EXPECT_EQ(file.Seek(14, CFile::begin), 14u);
  file.Write("z", 1);  // leaves a gap of zeros
  EXPECT_EQ(file.GetLength(), 15u);
  EXPECT_EQ(cause_thrown<CFileException>([&] { file.Seek(-1, CFile::begin); }), CFileException::genericException);
  BYTE* bytes = file.Detach();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(memcmp(bytes, "abcdefghij\0\0\0\0z", 15), 0);
  free(bytes);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Write("again", 5);  // usable after Detach; the destructor frees it
  EXPECT_EQ(file.GetLength(), 5u);

  BYTE outside[4] = {1, 2, 3, 4};
  CMemFile fixed(outside, sizeof outside);
  fixed.Write("\x09", 1);
  EXPECT_EQ(outside[0], 9);
  fixed.Seek(0, CFile::end);
  EXPECT_EQ(cause_thrown<CFileException>([&] { fixed.Write("x", 1); }), CFileException::genericException);
}

// The profile on a registry store in a fresh temporary folder.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("EMU_REGISTRY_DIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("EMU_REGISTRY_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("EMU_REGISTRY_DIR", old_.c_str(), 1);
    else
      unsetenv("EMU_REGISTRY_DIR");
  }
  TempDir dir_;
  bool had_ = false;
  std::string old_;
};

TEST_F(Profile, BinaryEntriesWriteAndReadBack) {
  const BYTE widths[] = {3, 0, 0, 0, 120, 0, 0, 0};
  ASSERT_TRUE(emu_afx_profile_write_binary("PartsLib", "Columns", "Widths", widths, sizeof widths));
  struct stat st;
  EXPECT_EQ(stat((dir_ / "HKCU.hive").c_str(), &st), 0) << "written to the test's store";

  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(emu_afx_profile_get_binary("partslib", "COLUMNS", "widths", &data, &bytes));
  ASSERT_EQ(bytes, sizeof widths);
  EXPECT_EQ(memcmp(data, widths, sizeof widths), 0);
  delete[] data;

  ASSERT_TRUE(emu_afx_profile_write_binary("PartsLib", "Columns", "Empty", nullptr, 0));
  ASSERT_TRUE(emu_afx_profile_get_binary("PartsLib", "Columns", "Empty", &data, &bytes));
  EXPECT_EQ(bytes, 0u);
  EXPECT_NE(data, nullptr);
  delete[] data;
}

// A damaged store keeps no setting, and says so: each write gives FALSE, the
// file is left for inspection, and the standard error names it once. The
// framework's copy of the registry reports once per process, so the case
// runs in a process of its own.
TEST(ProfileInAFreshProcess, ADamagedStoreFailsEveryWriteAndIsNamedOnce) {
  const ChildResult r = RunSelf("Profile.DISABLED_ADamagedStoreFailsEveryWriteAndIsNamedOnce");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST_F(Profile, DISABLED_ADamagedStoreFailsEveryWriteAndIsNamedOnce) {
  const BYTE widths[] = {3, 0, 0, 0, 120, 0, 0, 0};
  ASSERT_TRUE(emu_afx_profile_write_binary("PartsLib", "Columns", "Widths", widths, sizeof widths));
  const std::string hive = dir_ / "HKCU.hive";
  const std::string damaged = "not a hive file";
  {
    const int fd = open(hive.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, damaged.data(), damaged.size()), static_cast<ssize_t>(damaged.size()));
    close(fd);
  }
  const std::string said = CaptureFd(2, [&] {
    EXPECT_FALSE(emu_afx_profile_write_binary("PartsLib", "Columns", "Widths", widths, sizeof widths));
    EXPECT_FALSE(emu_afx_profile_write_binary("PartsLib", "Columns", "Other", widths, sizeof widths));
  });
  const std::string line = "registry: cannot use " + hive + ": damaged";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line), said.rfind(line)) << said;
  char back[64] = {};
  const int fd = open(hive.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(read(fd, back, sizeof back), static_cast<ssize_t>(damaged.size()));
  close(fd);
  EXPECT_EQ(std::string(back), damaged);
}

TEST_F(Profile, MissingOrNonBinaryEntriesGiveFalse) {
  const DWORD number = 5;
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\PartsLib\\Columns", "Count", REG_DWORD, &number,
                                   sizeof number),
            0);
  const struct {
    const char* section;
    const char* entry;
  } cases[] = {{"Columns", "Widths"}, {"Other", "Widths"}, {"Columns", "Count"}};
  for (const auto& c : cases) {
    BYTE* data = reinterpret_cast<BYTE*>(&data);  // must be reset
    UINT bytes = 99;
    EXPECT_FALSE(emu_afx_profile_get_binary("PartsLib", c.section, c.entry, &data, &bytes)) << c.entry;
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
  }
}

}  // namespace
