/*
 * Checks what follows a raised exception: a hook that returns nonzero handles it and
 * RaiseException returns, while a hook that returns 0, or no hook, ends the process with a message
 * on stderr. The hooks are plain functions, so handle_it records its arguments in the global
 * g_seen for the test to inspect. Cases that end the process run as death tests in a child, and
 * the fixture resets the record and both hooks around each test.
 */
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

struct Seen {
  DWORD code = 0, flags = 0, nargs = 0;
  std::vector<ULONG_PTR> args;
  int calls = 0;
};
Seen g_seen;

int handle_it(DWORD code, DWORD flags, DWORD nargs, const ULONG_PTR* args) {
  g_seen.code = code;
  g_seen.flags = flags;
  g_seen.nargs = nargs;
  // With no arguments args may be null; the range is then empty and nothing is read.
  g_seen.args.assign(args, args + nargs);
  ++g_seen.calls;
  return 1;
}

int decline(DWORD, DWORD, DWORD, const ULONG_PTR*) { return 0; }

class Exception : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    // The threadsafe style runs the test binary again for each death test instead of carrying on
    // in a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override {
    // Hooks outlive a test, and others expect to find none installed, as the nullptr returned by
    // their first emu_set_exception_hook shows.
    emu_set_exception_hook(nullptr);
    emu_set_process_exit_hook(nullptr);
  }
};

TEST_F(Exception, HandledExceptionReturnsToTheCaller) {
  EXPECT_EQ(emu_set_exception_hook(handle_it), nullptr);
  // UINT64_MAX shows that an argument keeps all its 64 bits.
  const ULONG_PTR args[] = {1, UINT64_MAX, 3};
  RaiseException(0xE0001234u, 0, 3, args);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.code, 0xE0001234u);
  EXPECT_EQ(g_seen.flags, 0u);
  EXPECT_EQ(g_seen.args, (std::vector<ULONG_PTR>{1, UINT64_MAX, 3}));
}

TEST_F(Exception, NonContinuableExceptionStillReturnsWhenHandled) {
  emu_set_exception_hook(handle_it);
  RaiseException(0xC0000001u, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.flags, EXCEPTION_NONCONTINUABLE);
  EXPECT_EQ(g_seen.nargs, 0u);
}

TEST_F(Exception, ArgumentsAreLimitedToTheMaximum) {
  emu_set_exception_hook(handle_it);
  ULONG_PTR args[20];
  for (int i = 0; i < 20; ++i) args[i] = static_cast<ULONG_PTR>(i);
  RaiseException(1, 0, 20, args);
  EXPECT_EQ(g_seen.nargs, EXCEPTION_MAXIMUM_PARAMETERS);
  RaiseException(1, 0, 5, nullptr);  // no array: no arguments
  EXPECT_EQ(g_seen.nargs, 0u);
}

TEST_F(Exception, SetHookReturnsThePreviousOne) {
  EXPECT_EQ(emu_set_exception_hook(handle_it), nullptr);
  EXPECT_EQ(emu_set_exception_hook(decline), handle_it);
  EXPECT_EQ(emu_set_exception_hook(nullptr), decline);
}

TEST_F(Exception, UnhandledExceptionEndsTheProcess) {
  EXPECT_EXIT(RaiseException(0x2Au, 0, 0, nullptr), ::testing::ExitedWithCode(0x2A),
              "^Unhandled exception 0x0000002A\n$");
  // The exit status is the low byte of the code.
  EXPECT_EXIT(RaiseException(0xE06D7363u, EXCEPTION_NONCONTINUABLE, 0, nullptr), ::testing::ExitedWithCode(0x63),
              "Unhandled exception 0xE06D7363");
}

TEST_F(Exception, DeclinedExceptionEndsTheProcess) {
  // The hook is set inside the statement, so it is installed only in the child.
  EXPECT_EXIT(
      {
        emu_set_exception_hook(decline);
        RaiseException(0x11u, 0, 0, nullptr);
      },
      ::testing::ExitedWithCode(0x11), "Unhandled exception 0x00000011");
}

TEST_F(Exception, ProcessExitRunsTheHook) {
  // A hook can turn the stop into a C++ exception that the test catches.
  struct Stopped {
    int status;
  };
  emu_set_process_exit_hook([](int status) { throw Stopped{status}; });
  struct Quiet {
    // Reports all n bytes as written and drops them, which keeps the exception message out of the
    // test's output.
    static int sink(void*, int, const char*, size_t n) { return static_cast<int>(n); }
  };
  emu_console_set_sink(Quiet::sink, nullptr);
  // Stays -1 if the hook is not reached, which the final check would show.
  int status = -1;
  try {
    RaiseException(0x05u, 0, 0, nullptr);
  } catch (const Stopped& s) {
    status = s.status;
  }
  emu_console_set_sink(nullptr, nullptr);
  EXPECT_EQ(status, 5);
}

TEST_F(Exception, ProcessExitHookThatReturnsFallsBackToTheDefault) {
  // The hook does nothing and returns, so emu_process_exit must still end the process with status
  // 9. The empty pattern accepts whatever is on stderr.
  EXPECT_EXIT(
      {
        emu_set_process_exit_hook([](int) {});
        emu_process_exit(9);
      },
      ::testing::ExitedWithCode(9), "");
}

}  // namespace
