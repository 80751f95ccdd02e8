// The computer's name, the clocks time stands on, and the message log's
// name under its two C names.
#include <string.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_msg.h"
#include "emu/win32/net/host_name.h"
#include "emu/win32/system/sysinfo.h"
#include "runtime/platform/machine/nt_machine.h"
#include "runtime/platform/nt_report.h"

namespace {

// Checks the time and timing samples, the computer's name and the message log's name against
// emulated or real sources. The timing start and the log name are kept for the whole process, so
// the tests compare samples with each other and leave the log name empty at the end.
TEST(Machine, TimeAndTimingSamples) {
  int64_t stored = 0;
  const int64_t before = static_cast<int64_t>(time(nullptr));
  const int64_t now = nt_time64(&stored);
  EXPECT_EQ(now, stored);
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<int64_t>(time(nullptr)));
  EXPECT_EQ(nt_time64(nullptr) >= now, true);

  nt_timing_record record;
  // The fill pattern proves that the sample writes the two reserved fields itself instead of
  // leaving what was there.
  memset(&record, 0x55, sizeof record);
  const int32_t first = nt_timing_sample(&record);
  EXPECT_EQ(first, record.milliseconds);
  EXPECT_EQ(first % 1000, 0) << "whole seconds since the first sample";
  EXPECT_GE(first, 0);
  EXPECT_GE(record.ticks, 0);
  EXPECT_EQ(record.reserved1, 0);
  EXPECT_EQ(record.reserved2, 0);
  nt_timing_record later;
  EXPECT_GE(nt_timing_sample(&later), first) << "the start is set once";
}

TEST(Machine, TimingTicksAreWallMilliseconds) {
  // A sleeping process spends no processor time: only a wall clock counts
  // the sleep.
  nt_timing_record before, after;
  nt_timing_sample(&before);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  nt_timing_sample(&after);
  EXPECT_GE(after.ticks - before.ticks, 30);
}

TEST(Machine, ComputerNameWhenItFits) {
  // The name is the host name's first label in upper case: "bench-7.example.org" gives "BENCH-7".
  // That needs 8 bytes with its terminator, so the 4-byte buffer below is refused.
  ASSERT_EQ(emu_set_host_name("bench-7.example.org"), 0u);
  char name[32];
  EXPECT_NE(pro_get_computer_name(name, sizeof name), 0);
  EXPECT_STREQ(name, "BENCH-7");
  char small[4] = "abc";
  EXPECT_EQ(pro_get_computer_name(small, sizeof small), 0);
  EXPECT_EQ(pro_get_computer_name(name, 0), 0);
  // A computer name set directly takes precedence over the host name; the null calls at the end
  // drop both settings for later tests.
  emu_set_computer_name("other");
  EXPECT_NE(pro_get_computer_name(name, sizeof name), 0);
  EXPECT_STREQ(name, "OTHER");
  emu_set_computer_name(nullptr);
  emu_set_host_name(nullptr);
}

TEST(Machine, LogNameIsOneFunctionUnderTwoNames) {
  EXPECT_EQ(reinterpret_cast<void*>(&msg_set_log_name), reinterpret_cast<void*>(&msg_set_log_file));
  msg_set_log_name("c:\\logs\\run.log");
  EXPECT_STREQ(msg_log_file_name, "c:\\logs\\run.log");
  // This many characters leave no room for the terminator, so the name is refused and the earlier
  // one is cleared too.
  const std::string too_long(MSG_LOG_NAME_SIZE, 'n');
  msg_set_log_name(too_long.c_str());
  EXPECT_STREQ(msg_log_file_name, "") << "a name that does not fit is not cut into another file's";
  msg_set_log_file(nullptr);
  EXPECT_STREQ(msg_log_file_name, "");
}

}  // namespace
