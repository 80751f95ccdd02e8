// SetFilePointer on a sparse 5 GiB file: without a high part the new
// position must fit a signed 32-bit LONG, else the call fails and the file
// pointer stays where it was; with one, every position is reached.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/win32.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kFileSize = 5 * kGiB;

class FileFarPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = dir_ / "far.bin";
    int fd = open(name.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kFileSize), 0) << "sparse: no disk used";
    file_ = emu_fd_handle_new(fd, FALSE, FALSE);
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    if (file_ != nullptr) CloseHandle(file_);
  }
  // The file pointer, asked with a high part so that every position fits.
  int64_t At() {
    LONG high = 0;
    const DWORD low = SetFilePointer(file_, 0, &high, FILE_CURRENT);
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
  }
  void MoveTo(int64_t at) {
    LONG high = static_cast<LONG>(at >> 32);
    SetFilePointer(file_, static_cast<LONG>(static_cast<uint32_t>(at)), &high, FILE_BEGIN);
    ASSERT_EQ(At(), at);
  }

  TempDir dir_;
  HANDLE file_ = nullptr;
};

TEST_F(FileFarPointer, EveryMoveMethodAroundTwoGiB) {
  constexpr LONG kNoHigh = 0x7EADBEEF;  // a row without a high part
  struct Row {
    const char* what;
    int64_t start;
    LONG distance;
    LONG high;  // kNoHigh: null
    DWORD method;
    int64_t answer;  // -1: INVALID_SET_FILE_POINTER with error
    DWORD error;
  } rows[] = {
      {"the end of a 5 GiB file", 0, 0, kNoHigh, FILE_END, -1, ERROR_INVALID_PARAMETER},
      {"the end, with a high part", 0, 0, 0, FILE_END, kFileSize, 0},
      {"one before the end, with a high part", 0, -1, -1, FILE_END, kFileSize - 1, 0},
      {"as far back from the end as 32 bits go", 100, INT32_MIN, kNoHigh, FILE_END, -1, ERROR_INVALID_PARAMETER},
      {"forward across 2 GiB", 2 * kGiB - 512, 1024, kNoHigh, FILE_CURRENT, -1, ERROR_INVALID_PARAMETER},
      {"forward across 2 GiB, with a high part", 2 * kGiB - 512, 1024, 0, FILE_CURRENT, 2 * kGiB + 512, 0},
      {"forward to the last position that fits", 2 * kGiB - 1024, 1023, kNoHigh, FILE_CURRENT, INT32_MAX, 0},
      {"the current position beyond 2 GiB", 3 * kGiB, 0, kNoHigh, FILE_CURRENT, -1, ERROR_INVALID_PARAMETER},
      {"back from beyond 2 GiB to below it", 3 * kGiB, -static_cast<LONG>(kGiB) - 1, kNoHigh, FILE_CURRENT, INT32_MAX,
       0},
      {"before the start", 100, -200, kNoHigh, FILE_CURRENT, -1, ERROR_NEGATIVE_SEEK},
      {"from the start, beyond 2 GiB", 3 * kGiB, 5, kNoHigh, FILE_BEGIN, 5, 0},
      {"before the start from beyond 2 GiB", 3 * kGiB, -1, kNoHigh, FILE_BEGIN, -1, ERROR_NEGATIVE_SEEK},
      {"an unknown method", 3 * kGiB, 0, kNoHigh, 9, -1, ERROR_INVALID_PARAMETER},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    MoveTo(r.start);
    LONG high = r.high;
    SetLastError(ERROR_ACCESS_DENIED);
    const DWORD low = SetFilePointer(file_, r.distance, r.high == kNoHigh ? nullptr : &high, r.method);
    if (r.answer < 0) {
      EXPECT_EQ(low, INVALID_SET_FILE_POINTER);
      EXPECT_EQ(GetLastError(), r.error);
      EXPECT_EQ(At(), r.start) << "a failed move leaves the pointer";
      continue;
    }
    EXPECT_EQ(low, static_cast<DWORD>(r.answer));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    if (r.high != kNoHigh) {
      EXPECT_EQ(high, static_cast<LONG>(r.answer >> 32));
    }
    EXPECT_EQ(At(), r.answer);
  }
}

// Each system call of a move to the end fails in turn: the call fails and
// the pointer stays.
TEST_F(FileFarPointer, AFailedMoveToTheEndLeavesThePointerWhateverCallFails) {
  for (int64_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    MoveTo(1000);
    emu_sys_fault_arm(nth, EIO);
    const DWORD low = SetFilePointer(file_, 0, nullptr, FILE_END);
    const bool fired = emu_sys_fault_fired() != 0;
    emu_sys_fault_arm(0, 0);
    EXPECT_EQ(low, INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(At(), 1000);
    if (!fired) break;
  }
}

}  // namespace
