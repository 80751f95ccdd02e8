// Copies of a file past 4 GiB's 32-bit halves: a sparse 3 GiB file copied
// from the drive to the share by the file access layer's copy, and by the
// platform's, arrives whole (its size, and marks before and past 2 GiB).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "emu/win32/files/path.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kSize = 3 * kGiB;
// Marks at the start, just past 2 GiB and at the end.
constexpr int64_t kMarks[] = {0, 2 * kGiB + 1, kSize - 8};

bool mark(int fd, int64_t at) { return pwrite(fd, "QEV-MARK", 8, at) == 8; }

std::string read_at(const std::string& path, int64_t at) {
  char got[8] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && pread(fd, got, sizeof got, at) == 8;
  if (fd >= 0) close(fd);
  return ok ? std::string(got, sizeof got) : std::string();
}

int64_t size_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

TEST(LargeCopy, ASparse3GiBFileArrivesWhole) {
  TempDir root, net;
  // The copies write every byte, holes included: one copy at a time needs
  // its whole size on the test's file system.
  struct statvfs fs;
  if (statvfs(root.path().c_str(), &fs) == 0 &&
      static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize) < kSize + kGiB)
    GTEST_SKIP() << "less than 4 GiB free where the test's files go";
  ASSERT_EQ(emu_set_network_root(net.path().c_str()), 0);
  ASSERT_TRUE(net.mkdir("srv"));
  ASSERT_TRUE(root.mkdir("share"));
  ASSERT_EQ(symlink((root / "share").c_str(), (net / "srv/share").c_str()), 0);
  const int fd = open((root / "big.bin").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  bool made = ftruncate(fd, kSize) == 0;
  for (const int64_t at : kMarks) made = made && mark(fd, at);
  close(fd);
  ASSERT_TRUE(made);
  const std::string from = "c:" + (root / "big.bin");
  const struct {
    const char* what;
    std::string copy;
    std::function<bool()> run;
  } rows[] = {
      {"the layer's copy, drive to share", root / "share/layer.bin",
       [&] {
         const std::u16string wide_from(from.begin(), from.end());
         return copy_file_by_wnames(wide_from.c_str(), u"\\\\srv\\share\\layer.bin") == 1;
       }},
      {"pfu_copy_file", root / "share/platform.bin",
       [&] { return pfu_copy_file(from.c_str(), ("c:" + (root / "share/platform.bin")).c_str(), 1) == PF_OK; }},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(row.run()) << row.what;
    EXPECT_EQ(size_of(row.copy), kSize) << row.what;
    for (const int64_t at : kMarks) EXPECT_EQ(read_at(row.copy, at), "QEV-MARK") << row.what << " at " << at;
    unlink(row.copy.c_str());
  }
  emu_set_network_root(nullptr);
}

}  // namespace
