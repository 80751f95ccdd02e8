// The C runtime's signal, raise and perror: its own signal numbers, the
// handler reset before each call, refusals with EINVAL, and the runtime's
// error messages. The host's dispositions are put back after each test.
#include "emu/crt/crt_signal.h"

#include <errno.h>
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"

namespace {

// Installs handlers through the runtime, raises signals in this process and checks which number
// arrives, how often, and what disposition is left behind. The order of this array is shared: the
// fixture saves and restores host dispositions by the same index, and the first test pairs it with
// its list of host signals. The handler records its calls in two globals, which the tests read
// right after raising. Cases that must kill the process run in a death test's child.
constexpr int kRuntimeSignals[] = {CRT_SIGINT,  CRT_SIGILL,   CRT_SIGFPE, CRT_SIGSEGV,
                                   CRT_SIGTERM, CRT_SIGBREAK, CRT_SIGABRT};

int g_calls = 0;
int g_signal = 0;
void handler(int signal_number) {
  ++g_calls;
  g_signal = signal_number;
}
// Serves only as a distinct address to be reported back; no signal is raised while it is
// installed.
void host_handler(int) {}

class CrtSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = 0;
    for (int i = 0; i < 7; ++i) sigaction(crt_signal_to_host(kRuntimeSignals[i]), nullptr, &saved_[i]);
  }
  void TearDown() override {
    for (int i = 0; i < 7; ++i) sigaction(crt_signal_to_host(kRuntimeSignals[i]), &saved_[i], nullptr);
  }
  struct sigaction saved_[7];
};

TEST_F(CrtSignal, RuntimeNumbersReachTheHandlerWhichIsResetFirst) {
  const int hosts[] = {SIGINT, SIGILL, SIGFPE, SIGSEGV, SIGTERM, SIGQUIT, SIGABRT};
  for (int i = 0; i < 7; ++i) {
    const int s = kRuntimeSignals[i];
    EXPECT_EQ(crt_signal_to_host(s), hosts[i]) << s;
    // What was installed before the first call is unknown, so only failure is ruled out; the
    // second call must then report `handler`.
    ASSERT_NE(crt_signal(s, handler), SIG_ERR) << s;
    EXPECT_EQ(crt_signal(s, handler), handler) << s;
    g_calls = 0;
    EXPECT_EQ(crt_raise(s), 0) << s;
    EXPECT_EQ(g_calls, 1) << s;
    // The handler gets the runtime's number, not the host's: for `CRT_SIGBREAK` the host delivers
    // SIGQUIT.
    EXPECT_EQ(g_signal, s);
    EXPECT_EQ(crt_signal(s, SIG_DFL), SIG_DFL) << s;  // reset before the call
  }
  EXPECT_EQ(crt_signal(CRT_SIGTERM, SIG_IGN), SIG_DFL);
  EXPECT_EQ(crt_raise(CRT_SIGTERM), 0);  // ignored
  // Unlike a handler, `SIG_IGN` survives a raise and is still reported as the previous
  // disposition.
  EXPECT_EQ(crt_signal(CRT_SIGTERM, handler), SIG_IGN);

  // A handler installed past the runtime is what it reports as replaced.
  struct sigaction host = {};
  host.sa_handler = host_handler;
  sigaction(SIGINT, &host, nullptr);
  EXPECT_EQ(crt_signal(CRT_SIGINT, SIG_DFL), host_handler);
}

TEST_F(CrtSignal, OtherNumbersAreRefusedWithEinval) {
  // Host numbers such as 1, 9 and 13 are not accepted just because the host knows them. 0x10002
  // has 2, the number of SIGINT, in its low 16 bits, so it catches a truncated comparison.
  for (int s : {0, 1, 3, 6, 9, 13, 14, 16, 20, 23, 32, -1, 65, 0x10002}) {
    errno = 0;
    EXPECT_EQ(crt_signal(s, handler), SIG_ERR) << s;
    EXPECT_EQ(errno, CRT_EINVAL) << s;
    errno = 0;
    EXPECT_EQ(crt_raise(s), -1) << s;
    EXPECT_EQ(errno, CRT_EINVAL) << s;
    EXPECT_EQ(crt_signal_to_host(s), 0) << s;
  }
  errno = 0;
  EXPECT_EQ(crt_signal(CRT_SIGINT, SIG_ERR), SIG_ERR);
  EXPECT_EQ(errno, CRT_EINVAL);
  EXPECT_EQ(g_calls, 0);
}

TEST(CrtPerror, PrintsTheRuntimesMessageForErrno) {
  struct Case {
    const char* text;
    int error;
    const char* expected;
  };
  // A null or empty text drops the prefix together with its colon. Numbers without a message,
  // negative ones included, share one fallback.
  const Case cases[] = {
      {"open", CRT_ENOENT, "open: No such file or directory\n"},
      {"x", CRT_EINVAL, "x: Invalid argument\n"},
      {nullptr, CRT_EILSEQ, "Illegal byte sequence\n"},
      {"", CRT_ENOSPC, "No space left on device\n"},
      {"y", 15, "y: Unknown error\n"},
      {"y", 43, "y: Unknown error\n"},
      {"y", -5, "y: Unknown error\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Set after the capture has begun, since starting it may itself change `errno`.
    errno = c.error;
    crt_perror(c.text);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected) << c.error;
  }
  EXPECT_STREQ(crt_strerror(0), "No error");
  EXPECT_STREQ(crt_strerror(CRT_EACCES), "Permission denied");
}

TEST(CrtSignalDeathTest, DefaultDispositionEndsTheProcess) {
  EXPECT_EXIT(
      {
        crt_signal(CRT_SIGTERM, SIG_DFL);
        crt_raise(CRT_SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  // The first raise uses up the handler, so the second meets the default and ends the child with
  // SIGQUIT. Were the handler still in place, the child would outlive the statement and the test
  // would fail.
  EXPECT_EXIT(
      {
        crt_signal(CRT_SIGBREAK, handler);
        crt_raise(CRT_SIGBREAK);  // handled once, then the default
        crt_raise(CRT_SIGBREAK);
      },
      ::testing::KilledBySignal(SIGQUIT), "");
}

}  // namespace
