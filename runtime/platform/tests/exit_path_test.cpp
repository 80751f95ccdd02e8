// The platform's exit path: the exit callbacks, the exit with a status and
// the expected exit status, the exit function, the verbose signal raise,
// and the message core's log file name. Ends of the process run in death
// tests; their console output goes to the standard error there.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_msg.h"
#include "emu/crt/crt_signal.h"
#include "emu/win32/console/console.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/nt_report.h"
#include "runtime/platform/signals/sig_handler.h"
#include "runtime/platform/signals/signal_report_internal.h"
#include "tests/support/console_capture.h"
#include "tests/support/scoped_env.h"

namespace {

// The sink ignores the stream number, so console output and console errors both land on descriptor
// 2, the one stream a death test matches. The direct write leaves nothing in a buffer that an
// abrupt end of the process could lose.
int stderr_sink(void*, int, const char* bytes, size_t n) { return (int)write(2, bytes, n); }
void console_to_stderr() { emu_console_set_sink(stderr_sink, nullptr); }

// The two callbacks differ in their letter, so the child's output shows both the order of the
// calls and the kind that each one received.
void callback_a(int32_t kind) { fprintf(stderr, "A %d\n", kind); }
void callback_b(int32_t kind) { fprintf(stderr, "B %d\n", kind); }

TEST(ExitPathDeathTest, CallbacksRunOnceNewestFirst) {
  // Adding the same function twice makes two entries and a removal takes out one. After A, B, A
  // the removals leave one A, and a second removal of B finds nothing and answers 0. B is then
  // added again as the newest, which gives B before A. Exit code 9 marks a wrong removal answer,
  // and the anchored pattern fails if the second run prints anything.
  EXPECT_EXIT(
      {
        pro_add_exit_callback(callback_a);
        pro_add_exit_callback(callback_b);
        pro_add_exit_callback(callback_a);
        if (pro_remove_exit_callback(callback_a) != 1 || pro_remove_exit_callback(callback_b) != 1 ||
            pro_remove_exit_callback(callback_b) != 0)
          _exit(9);
        pro_add_exit_callback(callback_b);
        pro_run_exit_callbacks(4);
        pro_run_exit_callbacks(4);  // once per process
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "^B 4\nA 4\n$");
}

struct ExitCase {
  // Doubles as the suffix of the generated test name, so it has to be unique in the table and made
  // of letters, digits and underscores.
  const char* name;
  const char* expected;  // "PRO_EXPECTED_EXIT_STATUS", null for unset
  int32_t status;
  // What the parent sees; it differs from the status when the status was the expected one, as 3
  // expected and 3 given ends with 0.
  int exit_code;
  const char* output;  // the status line, then the callback's kind
};

// googletest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ZivExitDeathTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ZivExitDeathTest, ExpectedStatusAndExitKind) {
  const ExitCase& c = GetParam();
  // Set in the parent before the death test starts, so that the child inherits the variable, or
  // its absence when the pointer is null.
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", c.expected);
  EXPECT_EXIT(
      {
        console_to_stderr();
        pro_add_exit_callback(callback_a);
        ziv_exit(c.status);
      },
      ::testing::ExitedWithCode(c.exit_code), std::string("^") + c.output + "$");
}

// A status equal to the expected one ends with code 0 and kind 1. Otherwise the status itself is
// the exit code, with kind 3 for status 3 and kind 2 for the others here. Unset, empty and out of
// range values count as no expectation and print no status line; 99999999999 does not fit 32 bits.
// The line is also left out when both numbers are 0.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ZivExitDeathTest,
    ::testing::Values(ExitCase{"expected_equal", "3", 3, 0, "Status - expected: 3, actual: 3\nA 1\n"},
                      ExitCase{"both_zero", "0", 0, 0, "A 1\n"},
                      ExitCase{"expected_other", "0", 2, 2, "Status - expected: 0, actual: 2\nA 2\n"},
                      ExitCase{"three", nullptr, 3, 3, "A 3\n"}, ExitCase{"unset", nullptr, 5, 5, "A 2\n"},
                      ExitCase{"empty", "", 1, 1, "A 2\n"},
                      // Not a number converts to 0 without an error.
                      ExitCase{"not_a_number", "abc", 4, 4, "Status - expected: 0, actual: 4\nA 2\n"},
                      ExitCase{"out_of_range", "99999999999", 1, 1, "A 2\n"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Starts at -1, a value the test never passes, so a function that was not called cannot look like
// a correct result.
int32_t g_exit_status = -1;
void exit_function(int32_t status) { g_exit_status = status; }

TEST(ExitPathTest, AnExitFunctionTakesTheEndOver) {
  ScopedEnv expected("PRO_EXPECTED_EXIT_STATUS", nullptr);
  // With a function installed, ziv_exit returns to its caller, which is why this test can run in
  // the test process itself. The null at the end takes the function out again, since a later
  // ziv_exit in this process would otherwise not end it.
  set_ziv_exit_func(exit_function);
  ziv_exit(7);
  EXPECT_EQ(g_exit_status, 7);
  set_ziv_exit_func(nullptr);
}

int g_signals = 0;

TEST(ExitPathTest, VerboseSignalRaise) {
  g_signals = 0;
  // The capture gathers text across the calls, so the silent case of -1 is checked first, while
  // the error text must still be empty.
  ConsoleCapture console;
  EXPECT_EQ(nt_raise_signal_verbose(-1), 0);
  EXPECT_EQ(console.err, "");
  // The C runtime's numbers: 2 is its interrupt.
  auto previous = crt_signal(CRT_SIGINT, [](int) { ++g_signals; });
  EXPECT_EQ(nt_raise_signal_verbose(CRT_SIGINT), 1);
  // The earlier handler is put back before the checks, so the counting handler does not stay
  // installed for later tests.
  crt_signal(CRT_SIGINT, previous);
  EXPECT_EQ(g_signals, 1);
  // A number the runtime does not know is still announced before the raise fails, unlike -1, which
  // is turned down without a word.
  EXPECT_EQ(nt_raise_signal_verbose(999), 0);
  EXPECT_EQ(console.err,
            "RAISING SIGNAL : Signal number : 2\nRaised Signal number : 2\n"
            "RAISING SIGNAL : Signal number : 999\nAPPLICATION ERROR\n");
  EXPECT_EQ(console.out, "");
}

TEST(ExitPathTest, EachRaiseResultHasItsLineAndAnswer) {
  // The answer is not simply success or failure: result 4 prints that the operation is not
  // supported and yet answers 1. Results outside 0 to 4 print nothing and answer 0.
  struct Case {
    int32_t result;
    const char* line;
    int32_t answer;
  };
  const Case cases[] = {
      {0, "Raised Signal number : 8\n", 1},
      {1, "BAD ARGS\n", 0},
      {2, "SYSTEM ERROR\n", 0},
      {3, "APPLICATION ERROR\n", 0},
      {4, "OPERATION NOT SUPPORTED\n", 1},
      {5, "", 0},
      {-2, "", 0},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the line of one result out of the comparison for the next.
    ConsoleCapture console;
    EXPECT_EQ(nt_report_raise_result(8, c.result), c.answer) << c.result;
    EXPECT_EQ(console.err, c.line) << c.result;
  }
}

TEST(ExitPathTest, MessageLogFileName) {
  msg_set_log_file("c:\\logs\\messages.log");
  EXPECT_STREQ(msg_log_file_name, "c:\\logs\\messages.log");
  // A name that does not fit is not cut to another file's name.
  const std::string long_name(MSG_LOG_NAME_SIZE, 'n');
  // The name has exactly as many characters as the buffer has places, which leaves none for the
  // terminator. It is refused, and the name set before it is cleared too.
  msg_set_log_file(long_name.c_str());
  EXPECT_STREQ(msg_log_file_name, "");
  // One character shorter fills the buffer exactly, terminator included, and is kept whole.
  msg_set_log_file(long_name.substr(1).c_str());
  EXPECT_EQ(std::string(msg_log_file_name), long_name.substr(1));
  msg_set_log_file(nullptr);
  EXPECT_STREQ(msg_log_file_name, "");
  nt_report_begin();
  nt_report_end();
}

}  // namespace
