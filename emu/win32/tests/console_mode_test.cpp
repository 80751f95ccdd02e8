// The standard handles and the console modes, on a pseudo-terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

// A pseudo-terminal: the terminal side as a handle, and a descriptor of
// its own to read the settings from outside.
class Terminal : public ::testing::Test {
 protected:
  // grantpt and unlockpt have to come before the terminal side is opened by name. O_NOCTTY keeps
  // the terminal from becoming the test process's controlling terminal. Both outside_ and handle_
  // open the same terminal, and its settings belong to the terminal rather than to a descriptor,
  // so a change made through one is seen through the other.
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const char* name = ptsname(master_);
    ASSERT_NE(name, nullptr);
    outside_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(outside_, 0);
    handle_ = emu_fd_handle_new(open(name, O_RDWR | O_NOCTTY), FALSE, FALSE);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    CloseHandle(handle_);
    close(outside_);
    close(master_);
  }
  // A failed tcgetattr also gives 0, the same as no flag set.
  tcflag_t LocalFlags() const {
    termios t;
    return tcgetattr(outside_, &t) == 0 ? t.c_lflag : 0;
  }

  int master_ = -1;
  int outside_ = -1;
  HANDLE handle_ = nullptr;
};

TEST_F(Terminal, InputModesAreTheTerminalsFlags) {
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(handle_, &mode));
  // The checks below pair these modes with the terminal's local flags: processed input with ISIG,
  // line input with ICANON and echo input with ECHO.
  EXPECT_EQ(mode, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT) << "a new terminal's defaults";
  // Echo off, as a password prompt does.
  ASSERT_TRUE(SetConsoleMode(handle_, mode & ~ENABLE_ECHO_INPUT));
  EXPECT_EQ(LocalFlags() & ECHO, 0u);
  EXPECT_NE(LocalFlags() & ICANON, 0u);
  ASSERT_TRUE(GetConsoleMode(handle_, &mode));
  EXPECT_EQ(mode, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT);
  ASSERT_TRUE(SetConsoleMode(handle_, 0));
  EXPECT_EQ(LocalFlags() & (ECHO | ICANON | ISIG), 0u);
  // Echo needs line input.
  EXPECT_FALSE(SetConsoleMode(handle_, ENABLE_ECHO_INPUT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Leaving out processed input turns ISIG off while the other two come on, so the three flags
  // move independently of one another apart from the echo rule.
  ASSERT_TRUE(SetConsoleMode(handle_, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  EXPECT_EQ(LocalFlags() & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON));
}

// It is the same terminal as handle_, but a descriptor opened O_WRONLY gets the output set of
// modes, whose processed bit is kept in c_oflag and not in c_lflag.
TEST_F(Terminal, AWriteOnlyHandleHasOutputModes) {
  const char* name = ptsname(master_);
  HANDLE out = emu_fd_handle_new(open(name, O_WRONLY | O_NOCTTY), FALSE, FALSE);
  ASSERT_NE(out, nullptr);
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(out, &mode));
  EXPECT_EQ(mode, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  ASSERT_TRUE(SetConsoleMode(out, ENABLE_WRAP_AT_EOL_OUTPUT));
  termios t;
  ASSERT_EQ(tcgetattr(outside_, &t), 0);
  // Dropping ENABLE_PROCESSED_OUTPUT clears OPOST, read here through the separate descriptor.
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  ASSERT_TRUE(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT));
  CloseHandle(out);
}

// Both ends of a pipe are live handles, yet each is refused with the same error, for reading the
// mode and for setting it.
TEST(Console, HandlesThatAreNoTerminal) {
  HANDLE r = nullptr, w = nullptr;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  DWORD mode = 0;
  EXPECT_FALSE(GetConsoleMode(r, &mode));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetConsoleMode(w, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(r);
  CloseHandle(w);
  EXPECT_FALSE(GetConsoleMode(nullptr, &mode));
}

TEST(Console, StandardHandlesCopyTheDescriptors) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out) << "the same handle each time";
  EXPECT_NE(GetStdHandle(STD_ERROR_HANDLE), out);
  // The handle holds a duplicate above the three standard descriptors. Close-on-exec is a flag of
  // the single descriptor, so setting it on the copy leaves descriptor 1 inheritable.
  const int fd = emu_fd_of_handle(out);
  EXPECT_GT(fd, 2);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(1, F_GETFD) & FD_CLOEXEC, 0) << "descriptor 1 stays as it was";
  // Closing the handle leaves descriptor 1 open; the next call makes anew.
  EXPECT_TRUE(CloseHandle(out));
  EXPECT_NE(fcntl(1, F_GETFD), -1);
  HANDLE again = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_NE(again, nullptr);
  // The new handle is checked for being live, not for differing from the closed one, as a handle
  // value may be used again.
  EXPECT_NE(emu_handle_kind(again), 0);
  // An unknown standard handle number gives INVALID_HANDLE_VALUE, not null.
  EXPECT_EQ(GetStdHandle(5), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
