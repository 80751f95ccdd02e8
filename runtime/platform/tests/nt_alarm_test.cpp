// The alarm thread: the handler's call, its cancel, a second alarm while
// one waits, and that alarms leave no thread or handle behind. Kernel waits
// are scaled down so an alarm of seconds takes milliseconds.
#include <dirent.h>
#include <unistd.h>

#include <atomic>

#include <gtest/gtest.h>

#include "emu/crt/crt_signal.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/wait_scale.h"
#include "runtime/platform/alarm/nt_alarm.h"
#include "runtime/platform/alarm/nt_alarm_internal.h"
#include "tests/support/console_capture.h"

namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_last_argument{0};

void count_call(int argument) {
  g_last_argument = argument;
  g_calls++;
}

int thread_count() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// Waits (bounded) until every alarm thread has ended.
bool alarms_ended() {
  for (int i = 0; i < 5000 && nt_alarm_threads_alive() != 0; i++) usleep(1000);
  return nt_alarm_threads_alive() == 0;
}

class Alarm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alarms_ended());
    // A second of alarm waits 5 ms: an alarm of 1 s fires at once, one of
    // 1000 s waits 5 s, far longer than the test takes to cancel it.
    emu_wait_set_scale(5);
    g_calls = 0;
    g_last_argument = 0;
    nt_signal(14, count_call);
  }
  void TearDown() override {
    nt_signal(14, nullptr);
    EXPECT_TRUE(alarms_ended());
    emu_wait_set_scale(0);
  }
};

TEST_F(Alarm, HandlerIsCalledWithTenUnlessCancelled) {
  EXPECT_EQ(nt_alarm(1), 0);
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_last_argument, 10);

  nt_alarm(1000);
  nt_alarm_cancel();
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 1) << "a cancelled alarm never calls its handler";

  nt_signal(14, nullptr);
  nt_alarm(1);
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 1) << "without a handler the alarm does nothing";
}

TEST_F(Alarm, CancelWithoutAlarmSaysSo) {
  ConsoleCapture capture;
  nt_alarm_cancel();
  EXPECT_EQ(capture.out + capture.err, "No alarm to terminate.\n");
  // A fired alarm is gone too.
  nt_alarm(1);
  ASSERT_TRUE(alarms_ended());
  capture.out.clear();
  capture.err.clear();
  nt_alarm_cancel();
  EXPECT_EQ(capture.out + capture.err, "No alarm to terminate.\n");
}

TEST_F(Alarm, SecondAlarmReplacesTheWaitingOne) {
  const DWORD handles = emu_handle_live_count();
  nt_alarm(1000);  // would wait 5 s
  nt_alarm(1);     // cancels it and fires at once
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 1) << "only the second alarm calls the handler";
  EXPECT_EQ(emu_handle_live_count(), handles) << "each alarm closed exactly its own handles";

  // The replacing alarm is the one a cancel reaches.
  nt_alarm(1000);
  nt_alarm(1000);
  nt_alarm_cancel();
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(emu_handle_live_count(), handles);
}

TEST_F(Alarm, HundredRoundsLeaveNoThreadOrHandle) {
  const DWORD handles = emu_handle_live_count();
  const int threads = thread_count();
  for (int round = 0; round < 100; round++) {
    nt_alarm(1000);
    nt_alarm_cancel();
  }
  ASSERT_TRUE(alarms_ended());
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(emu_handle_live_count(), handles);
  // The last thread may still be leaving the kernel's list; a thread of an
  // earlier test counted at the start may have left meanwhile.
  for (int i = 0; i < 1000 && thread_count() > threads; i++) usleep(1000);
  EXPECT_LE(thread_count(), threads);
}

std::atomic<int> g_signal_seen{0};
void note_signal(int number) { g_signal_seen = number; }

TEST(AlarmSignals, OtherSignalsGoToTheRuntime) {
  const nt_signal_handler before = nt_signal(14, note_signal);
  EXPECT_EQ(nt_signal(14, SIG_IGN), note_signal) << "the replaced alarm handler comes back";
  EXPECT_EQ(nt_signal(14, before), SIG_IGN);
  nt_signal(CRT_SIGTERM, note_signal);
  EXPECT_EQ(nt_raise(CRT_SIGTERM), 0);
  EXPECT_EQ(g_signal_seen, CRT_SIGTERM) << "the handler gets the runtime's number";
  EXPECT_EQ(nt_signal(CRT_SIGTERM, note_signal), nullptr) << "reset before the handler ran";
  EXPECT_EQ(nt_signal(CRT_SIGTERM, nullptr), note_signal);
  EXPECT_EQ(nt_raise(-5), 3);
  EXPECT_EQ(nt_raise(10), 3) << "not a signal of the runtime";
}

}  // namespace
