// Streams over files pass the system-call seam: a write or close made to
// fail reaches the caller of fflush or fclose, and the data that did reach
// the file is all the file holds.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_stdio.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

class CrtStreamFault : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(emu_drive_map('T', dir_.path().c_str()), 0); }
  void TearDown() override {
    emu_sys_fault_arm(0, 0);
    emu_drive_map('T', nullptr);
  }
  TempDir dir_;
};

TEST_F(CrtStreamFault, AFailedWriteOrCloseIsAnswered) {
  enum class End { kFflush, kFclose };
  const struct {
    const char* name;
    const char* mode;
    int64_t nth;  // counted from the first call after fopen
    int err;
    End end;
    int crt_err;
    const char* left;  // what the file holds afterwards
  } kCases[] = {
      {"write at fclose, disk full", "w", 1, ENOSPC, End::kFclose, CRT_ENOSPC, ""},
      {"write at fflush, disk full", "wb", 1, ENOSPC, End::kFflush, CRT_ENOSPC, ""},
      {"text write at fclose, i/o error", "wt", 1, EIO, End::kFclose, CRT_EIO, ""},
      {"append write at fclose", "a", 1, ENOSPC, End::kFclose, CRT_ENOSPC, "old "},
      {"close after the write", "w", 2, EIO, End::kFclose, CRT_EIO, "line\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dir_.touch("f.txt", 0644, "old "));
    FILE* f = crt_fopen("T:\\f.txt", c.mode);
    ASSERT_NE(f, nullptr);
    const int fd = _fileno(f);
    EXPECT_GE(fd, 0) << "the stream still tells its descriptor";
    ASSERT_EQ(crt_fwrite("line\n", 1, 5, f), 5u) << "buffered: no call yet";
    emu_sys_fault_arm(c.nth, c.err);
    errno = 0;
    if (c.end == End::kFflush) {
      EXPECT_EQ(crt_fflush(f), EOF);
      EXPECT_EQ(errno, c.crt_err);
      EXPECT_TRUE(emu_sys_fault_fired());
      crt_fclose(f);
    } else {
      EXPECT_EQ(crt_fclose(f), EOF);
      EXPECT_EQ(errno, c.crt_err);
    }
    EXPECT_TRUE(emu_sys_fault_fired());
    emu_sys_fault_arm(0, 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is released";
    if (c.nth == 1 && c.end == End::kFclose) {
      EXPECT_EQ(dir_.read("f.txt"), c.left);
    }
    if (c.nth == 2) {
      EXPECT_EQ(dir_.read("f.txt"), c.left);
    }
  }
}

// The seam's streams read through a buffer: a line read makes one read call
// per buffer, not one per byte.
TEST_F(CrtStreamFault, ReadsGoABufferAtATime) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "a line of text\r\n";
  ASSERT_TRUE(dir_.touch("r.txt", 0644, text));
  FILE* f = crt_fopen("T:\\r.txt", "rt");
  ASSERT_NE(f, nullptr);
  emu_sys_fault_arm(INT64_MAX, EIO);
  char line[64];
  int lines = 0;
  while (crt_fgets(line, sizeof line, f) != nullptr) ++lines;
  EXPECT_EQ(lines, 1000);
  EXPECT_LT(emu_sys_fault_calls(), 10);
  emu_sys_fault_arm(0, 0);
  crt_fclose(f);
}

}  // namespace
