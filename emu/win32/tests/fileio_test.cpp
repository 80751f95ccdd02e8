// Handle I/O on files and pipes: the cases the console layer's tests leave.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

// The name is unlinked as soon as the file is open, so nothing stays in /tmp even when a test
// fails half-way. A null return means no file could be made.
HANDLE temp_file_handle() {
  char name[] = "/tmp/emu_fileio_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return nullptr;
  unlink(name);
  return emu_fd_handle_new(fd, FALSE, FALSE);
}

TEST(FileIo, PositionsBeyond4GiBAndRefusesNegativeOnes) {
  HANDLE file = temp_file_handle();
  ASSERT_NE(file, nullptr);
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);  // 4 GiB + 16
  // With no high part the distance is a signed 32-bit number, so this asks for position -1.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // 9 is none of the three move methods, FILE_BEGIN, FILE_CURRENT and FILE_END.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 9), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A file at its end reads 0 bytes successfully.
  char byte;
  DWORD done = 7;
  // Moving the position wrote nothing, so the end of the file is still at 0.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 0u);
  EXPECT_TRUE(ReadFile(file, &byte, 1, &done, nullptr));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(PeekNamedPipe(file, nullptr, 0, nullptr, &done, nullptr));
  EXPECT_TRUE(CloseHandle(file));
}

TEST(FileIo, PipesKeepTheirInheritableMarkAndRefuseClosedHandles) {
  // TRUE asks for inheritable handles, yet the descriptor underneath must still be close-on-exec.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE r, w;
  ASSERT_TRUE(CreatePipe(&r, &w, &inherit, 0));
  const int fd = emu_fd_of_handle(r);
  ASSERT_GE(fd, 0);
  // Descriptors never leak into spawned programs by themselves.
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(w, "hi", 2, &done, nullptr));
  DWORD available = 0, read = 9;
  // With no buffer the peek copies nothing, so read drops from 9 to 0 while the two waiting bytes
  // are still counted.
  EXPECT_TRUE(PeekNamedPipe(r, nullptr, 0, &read, &available, nullptr));
  EXPECT_EQ(available, 2u);
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(CloseHandle(r));
  EXPECT_TRUE(CloseHandle(w));
  EXPECT_FALSE(WriteFile(w, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(r, 0), WAIT_FAILED);
  EXPECT_EQ(emu_fd_of_handle(r), -1);
}

}  // namespace
