// Pipes and raw-handle reads, writes and positions.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "runtime/platform/nt_console.h"
#include "tests/support/console_capture.h"

namespace {

// Drives the handle functions over a real pipe and a temporary file. Reads and writes take an
// element size and a count, as fread and fwrite do, and return whole elements or -1 on failure.
// The fixture opens a new pipe for each of its tests, which may close one end early to see what
// the other end then reports.
void* const kInvalid = INVALID_HANDLE_VALUE;

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(nt_pipe_create(ends_), 0); }
  void TearDown() override {
    // An end closed by close_end is null by now; skipping it keeps a handle from being closed
    // twice.
    for (void*& end : ends_)
      if (end != nullptr) CloseHandle(end);
  }
  void close_end(int which) {
    CloseHandle(ends_[which]);
    ends_[which] = nullptr;
  }
  void* reader() { return ends_[0]; }
  void* writer() { return ends_[1]; }

  void* ends_[2] = {nullptr, nullptr};
};

TEST_F(PipeTest, BytesGoThroughInElements) {
  EXPECT_EQ(nt_pipe_has_data(reader()), 0);
  EXPECT_EQ(nt_handle_wait(reader(), 0), 0);
  EXPECT_EQ(nt_handle_write("abcdefg", 2, 3, writer()), 3);  // 6 bytes
  EXPECT_EQ(nt_pipe_has_data(reader()), 1);
  EXPECT_EQ(nt_handle_wait(reader(), 1000), 1);

  char buffer[16] = {};
  // One element of 4 bytes takes "abcd" and leaves "ef" of the 6 bytes in the pipe, although they
  // were written as 2-byte elements: the pipe keeps no element boundaries.
  EXPECT_EQ(nt_handle_read(buffer, 4, 1, reader()), 1);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  int64_t got = -1;
  // Ten bytes are asked for and two are waiting; the read returns with those two and does not
  // block for the rest.
  EXPECT_EQ(nt_pipe_read_1(buffer, 1, 10, reader(), &got), 2);  // what is there
  EXPECT_EQ(got, 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");

  int32_t written = -1;
  EXPECT_EQ(nt_handle_write_1("xyz", 1, 3, writer(), &written), 3);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(nt_handle_flush(writer()), 0);
  EXPECT_EQ(nt_handle_read(buffer, 3, 1, reader()), 1);
  EXPECT_EQ(std::string(buffer, 3), "xyz");
}

TEST_F(PipeTest, ZeroSizesNullBuffersAndTheInvalidHandle) {
  char buffer[4];
  int64_t got = 99;
  int32_t written = 99;
  EXPECT_EQ(nt_handle_read(buffer, 0, 5, reader()), 0);
  EXPECT_EQ(nt_handle_read(buffer, 5, 0, reader()), 0);
  EXPECT_EQ(nt_pipe_read_1(buffer, 0, 5, reader(), &got), 0);
  EXPECT_EQ(got, 0);
  // The two writers differ on an element size of zero: this one answers -1, nt_handle_write_1
  // answers 0. Both readers answer 0.
  EXPECT_EQ(nt_handle_write(buffer, 0, 5, writer()), -1);
  EXPECT_EQ(nt_handle_write_1(buffer, 0, 5, writer(), &written), 0);
  EXPECT_EQ(nt_handle_read(nullptr, 1, 1, reader()), -1);
  EXPECT_EQ(nt_handle_write(nullptr, 1, 1, writer()), -1);

  EXPECT_EQ(nt_handle_read(buffer, 1, 1, kInvalid), -1);
  EXPECT_EQ(nt_pipe_read_1(buffer, 1, 1, kInvalid, &got), -1);
  EXPECT_EQ(nt_handle_write(buffer, 1, 1, kInvalid), -1);
  EXPECT_EQ(nt_handle_write_1(buffer, 1, 1, kInvalid, &written), -1);
  EXPECT_EQ(nt_handle_seek(kInvalid, 0, 0), -1);
  EXPECT_EQ(nt_handle_tell(kInvalid), -1);
  // Flushing the invalid handle counts as a success, unlike reading, writing or seeking, so its
  // result does not tell whether the handle is good.
  EXPECT_EQ(nt_handle_flush(kInvalid), 0);
  EXPECT_EQ(nt_handle_wait(kInvalid, 0), 0);
  EXPECT_EQ(nt_pipe_has_data(kInvalid), 0);
}

TEST_F(PipeTest, AReadAfterTheWriterHasGoneFailsAndSaysSo) {
  close_end(1);
  ConsoleCapture console;
  char buffer[4];
  int64_t got = 7;
  EXPECT_EQ(nt_pipe_read_1(buffer, 1, 4, reader(), &got), -1);
  EXPECT_EQ(got, 0);
  // 109 is the Win32 code for a broken pipe. The message ends without a line break.
  EXPECT_EQ(console.err, "Error in nt_pipe_read_1, returned 109");
  EXPECT_EQ(nt_handle_read(buffer, 1, 4, reader()), -1);
  // A pipe without writers is signalled: a read would not block.
  EXPECT_EQ(nt_handle_wait(reader(), 0), 1);
}

TEST_F(PipeTest, AWriteWithoutReadersFailsWithoutASignal) {
  close_end(0);
  // SIGPIPE would end the test program.
  EXPECT_EQ(nt_handle_write("x", 1, 1, writer()), -1);
  EXPECT_EQ(nt_handle_write_1("x", 1, 1, writer(), nullptr), -1);
  // A SIGPIPE that was merely blocked during the write would still be pending here and could
  // strike later, so this is checked as well as the test program's survival.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST(HandlePosition, SeekAndTellOnAFile) {
  char name[] = "/tmp/nt_handle_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // The name goes at once, but the file lives on until its last descriptor is closed, so nothing
  // is left behind even if an assertion ends the test early.
  unlink(name);
  void* file = emu_fd_handle_new(fd, FALSE, FALSE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(nt_handle_write("0123456789", 1, 10, file), 10);
  EXPECT_EQ(nt_handle_tell(file), 10);
  // Origin 0 counts from the start, 1 from the current position and 2 from the end. In the 10-byte
  // file the steps lead to 2, then 2 + 3 = 5, then 10 - 1 = 9.
  EXPECT_EQ(nt_handle_seek(file, 2, 0), 0);
  EXPECT_EQ(nt_handle_tell(file), 2);
  EXPECT_EQ(nt_handle_seek(file, 3, 1), 0);
  EXPECT_EQ(nt_handle_tell(file), 5);
  EXPECT_EQ(nt_handle_seek(file, -1, 2), 0);
  EXPECT_EQ(nt_handle_tell(file), 9);
  EXPECT_EQ(nt_handle_seek(file, 0, 7), 0);  // another origin moves nothing
  EXPECT_EQ(nt_handle_tell(file), 9);
  char last = 0;
  EXPECT_EQ(nt_handle_read(&last, 1, 1, file), 1);
  EXPECT_EQ(last, '9');
  // The end of a file gives 0 elements, where a pipe without writers gives -1.
  EXPECT_EQ(nt_handle_read(&last, 1, 1, file), 0);  // end of file
  EXPECT_EQ(nt_handle_flush(file), 0);
  EXPECT_EQ(nt_handle_wait(file, 0), 1);
  EXPECT_EQ(nt_pipe_has_data(file), 0);
  CloseHandle(file);
}

}  // namespace
