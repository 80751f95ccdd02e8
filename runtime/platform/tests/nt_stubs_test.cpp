// Rounding, records, the exchange flag and the display and identity stubs.
#include <math.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/platform/nt_console.h"
#include "tests/support/child_run.h"
#include "tests/support/console_capture.h"

namespace {

// Checks the rounding, record, flag and stub helpers by comparing results, buffers and captured
// console text. The flag and the run mode outlive a single test, so a test that changes one reads
// the old value first and puts it back at the end. Rounding adds 0.5 and cuts: 2.5 becomes 3.0,
// while -1.6 becomes -1.1 and then -1. NaN and values beyond the 32-bit range give INT32_MIN.
TEST(NtRound, AddsAHalfAndTruncatesTowardZero) {
  const struct {
    double x, expected;
  } cases[] = {{2.5, 3.0},         {-1.5, -1.0},     {-1.6, -1.0},
               {-0.4, 0.0},        {0.49, 0.0},      {1e10, INT32_MIN},
               {-1e10, INT32_MIN}, {NAN, INT32_MIN}, {2147483646.4, 2147483646.0}};
  for (const auto& c : cases) EXPECT_EQ(nt_round(c.x), c.expected) << c.x;
}

TEST(NtRecords, ZeroAndCopy) {
  char record[8] = "abcdefg";
  EXPECT_EQ(pro_memzero(record, 3), record);
  // The explicit length 7 is needed: a string built from the bare literal would end at its first
  // zero byte.
  EXPECT_EQ(std::string(record, 7), std::string("\0\0\0defg", 7));
  EXPECT_EQ(pro_memzero(record, -1), record);  // nothing for a negative length
  char target[4] = "xyz";
  EXPECT_EQ(pro_memcopy("12", target, 2), target);  // source first
  EXPECT_STREQ(target, "12z");
}

TEST(NtExchangeFlag, ReturnsThePreviousValue) {
  const int32_t start = nt_get_flag();
  EXPECT_EQ(nt_exchange_flag(5), start);
  EXPECT_EQ(nt_exchange_flag(-2), 5);
  EXPECT_EQ(nt_get_flag(), -2);
  nt_exchange_flag(start);
}

TEST(NtStubs, DisplayStubsSpeakOnlyInANonZeroRunMode) {
  ConsoleCapture console;
  const int32_t mode = get_run_mode();
  set_run_mode(0);
  x_setup_gc(1, "ignored", 2.0);
  EXPECT_EQ(putxyres(), 0);
  EXPECT_EQ(console.out, "");

  set_run_mode(3);
  get_key_buffer();
  x_setup_gc();
  // The second call must print again, unlike the identity stubs, which speak once.
  x_setup_gc();
  EXPECT_EQ(is_bad_japanese_server(7), 0);
  EXPECT_EQ(set_init_active_area_func(nullptr), 0);
  EXPECT_EQ(console.out,
            "DUMMY - get_key_buffer\nDUMMY - x_setup_gc\nDUMMY - x_setup_gc\nDUMMY - is_bad_japanese_server\n"
            "DUMMY - set_init_active_area_func\n");

  set_run_mode(mode);
}

// The identity stubs speak once each in a process, so they are first
// called in a child process of their own.
TEST(NtStubs, IdentityStubsSpeakOnceEachAndGiveTheProcesssIds) {
  // The DISABLED_ prefix keeps the child test out of ordinary runs, so only this call is meant to
  // start it.
  const ChildResult r = RunSelf("NtStubsChild.DISABLED_IdentityStubsSpeakOnceEachAndGiveTheProcesssIds");
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(NtStubsChild, DISABLED_IdentityStubsSpeakOnceEachAndGiveTheProcesssIds) {
  ConsoleCapture console;
  const int32_t mode = get_run_mode();
  set_run_mode(3);
  EXPECT_EQ(nt_getuid(), static_cast<int32_t>(getuid()));
  EXPECT_EQ(nt_getuid(), static_cast<int32_t>(getuid()));
  EXPECT_EQ(nt_getgid(), static_cast<int32_t>(getgid()));
  // Three calls give two lines, because the second nt_getuid stays silent.
  EXPECT_EQ(console.out, "DUMMY - getpid\nDUMMY - getpid\n");
  set_run_mode(mode);
}

}  // namespace
