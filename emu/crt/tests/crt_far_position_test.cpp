// Positions past 2 GiB with the C runtime's 32-bit widths, on a sparse
// 5 GiB file: a call whose answer does not fit fails with EINVAL and leaves
// the descriptor or stream where it was. The peer is Linux's own lseek on
// the same descriptor.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "emu/win32/core/sys_seam.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kFileSize = 5 * kGiB;

class CrtFarPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = dir_ / "far.bin";
    fd_ = open(name_.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    ASSERT_EQ(ftruncate(fd_, kFileSize), 0) << "sparse: no disk used";
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }
  int64_t At() const { return lseek(fd_, 0, SEEK_CUR); }

  TempDir dir_;
  std::string name_;
  int fd_ = -1;
};

TEST_F(CrtFarPosition, LseekFailsWithoutMovingWhenTheAnswerDoesNotFit) {
  struct Row {
    const char* what;
    int64_t start;
    int32_t offset;
    int origin;
    int32_t answer;  // -1: fails with err
    int err;
  } rows[] = {
      {"forward across 2 GiB", 2 * kGiB - 512, 1024, SEEK_CUR, -1, CRT_EINVAL},
      {"forward to the last position that fits", 2 * kGiB - 1024, 1023, SEEK_CUR, INT32_MAX, 0},
      {"telling from beyond 2 GiB", 3 * kGiB, 0, SEEK_CUR, -1, CRT_EINVAL},
      {"back from beyond 2 GiB to below it", 3 * kGiB, -static_cast<int32_t>(kGiB) - 1, SEEK_CUR, INT32_MAX, 0},
      {"back from beyond 2 GiB, still beyond", 3 * kGiB, -100, SEEK_CUR, -1, CRT_EINVAL},
      {"the end of a 5 GiB file", 0, 0, SEEK_END, -1, CRT_EINVAL},
      {"as far back from the end as 32 bits go", 100, INT32_MIN, SEEK_END, -1, CRT_EINVAL},
      {"from the start, beyond 2 GiB", 3 * kGiB, 100, SEEK_SET, 100, 0},
      {"the largest offset from the start", 0, INT32_MAX, SEEK_SET, INT32_MAX, 0},
      {"before the start", 100, -200, SEEK_CUR, -1, CRT_EINVAL},
      {"before the start from beyond 2 GiB", 3 * kGiB, -1, SEEK_SET, -1, CRT_EINVAL},
      {"an unknown origin", 3 * kGiB, 0, 7, -1, CRT_EINVAL},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(lseek(fd_, r.start, SEEK_SET), r.start);
    errno = 0;
    EXPECT_EQ(_lseek(fd_, r.offset, r.origin), r.answer);
    if (r.answer < 0) {
      EXPECT_EQ(errno, r.err);
      EXPECT_EQ(At(), r.start) << "a failed seek does not move";
    } else {
      EXPECT_EQ(At(), r.answer);
    }
  }
}

// Each system call of a seek to the end fails in turn: the seek fails and
// the descriptor stays where it was.
TEST_F(CrtFarPosition, LseekToTheEndFailsWithoutMovingWhateverCallFails) {
  for (int64_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_EQ(lseek(fd_, 1000, SEEK_SET), 1000);
    emu_sys_fault_arm(nth, EIO);
    const int32_t answer = _lseek(fd_, 0, SEEK_END);
    const bool fired = emu_sys_fault_fired() != 0;
    emu_sys_fault_arm(0, 0);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(errno, fired ? CRT_EIO : CRT_EINVAL);
    EXPECT_EQ(At(), 1000);
    if (!fired) break;
  }
}

// A stream moves anywhere (its seek answers only success), but its 32-bit
// ftell cannot tell a position past 2 GiB: it fails, and the stream stays.
TEST_F(CrtFarPosition, FtellFailsPast2GiBAndTheStreamStays) {
  FILE* f = crt_fopen(name_.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt_fseek(f, 0, SEEK_END), 0);
  errno = 0;
  EXPECT_EQ(crt_ftell(f), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
  crt_fpos_t at = 0;
  EXPECT_EQ(crt_fgetpos(f, &at), 0);
  EXPECT_EQ(at, kFileSize) << "fgetpos has 64 bits";
  EXPECT_EQ(crt_fseek(f, INT32_MIN, SEEK_CUR), 0);
  EXPECT_EQ(crt_fseek(f, -static_cast<int32_t>(kGiB), SEEK_CUR), 0);
  EXPECT_EQ(crt_fgetpos(f, &at), 0);
  EXPECT_EQ(at, 2 * kGiB);
  errno = 0;
  EXPECT_EQ(crt_ftell(f), -1) << "2 GiB itself does not fit";
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(crt_fgetpos(f, &at), 0);
  EXPECT_EQ(at, 2 * kGiB) << "a failed ftell does not move";
  EXPECT_EQ(crt_fseek(f, -1, SEEK_CUR), 0);
  EXPECT_EQ(crt_ftell(f), INT32_MAX) << "back below 2 GiB, ftell answers again";
  EXPECT_EQ(crt_fclose(f), 0);
}

}  // namespace
