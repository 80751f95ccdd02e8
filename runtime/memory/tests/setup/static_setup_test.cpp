// The static set-up and tear-down as a test program runs them: the order of
// the steps, what they leave behind, and a tear-down that can be followed
// by a new set-up. Each case sees the state of a process's first set-up,
// so each runs alone in a child of its own: neither the order of the cases
// nor a repeated run, whose environment sets up again, can change it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcnet/btksocket.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report_state/tk_abort_lock.h"
#include "emu/win32/console/console.h"
#include "tests/support/child_run.h"
#include "tests/support/console_sink_capture.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/setup/static_log_internal.h"
#include "tests/support/static_setup_environment.h"
#include "tests/support/static_setup_log.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/text/btk_process_stream.h"
#include "runtime/text/btk_string.h"

namespace {

const std::vector<std::string> kSetUpSteps = btk_static_setup_log(btk_toolkit_statics);
const std::vector<std::string> kTearDownSteps = btk_static_teardown_log(btk_toolkit_statics);

std::vector<std::string> log_from(int32_t first) {
  std::vector<std::string> steps;
  for (int32_t i = first; i < btk_static_log_count(); ++i) steps.push_back(btk_static_log_entry(i));
  return steps;
}

TEST(StaticSetupChild, DISABLED_RunsEveryStepOnceInOrder) {
  EXPECT_EQ(log_from(0), kSetUpSteps);
  // A second run does nothing.
  EXPECT_EQ(btk_static_setup(&btk_toolkit_statics), 0);
  EXPECT_EQ(btk_static_log_count(), static_cast<int32_t>(kSetUpSteps.size()));
}

TEST(StaticSetupChild, DISABLED_LeavesEveryStartUpDoneAndEveryNamedMutexRegistered) {
  // Each hook now only reports its status.
  EXPECT_EQ(btk_port_table.init(), 0);
  EXPECT_EQ(btk_conv_table.init(), 0);
  EXPECT_EQ(btk_unicode_state.init_hook(), 0);
  EXPECT_EQ(baselib_start_hook(), 0);
  EXPECT_EQ(baselib_start_hook, baselib_status);
  EXPECT_EQ(btk_static_log_count(), static_cast<int32_t>(kSetUpSteps.size())) << "nothing ran again";

  for (thrMutex* m : {&thr_statics_mutex, &btk_abort_mutex, &btk_string_mutex, &btk_event_kind_mutex}) {
    EXPECT_TRUE(m->valid);
    EXPECT_NE(m->section, nullptr);
    EXPECT_EQ(m->kind, THR_MUTEX_NON_RECURSIVE);
  }
  EXPECT_EQ(btk_socket_started, 1);
  EXPECT_NE(btkMBStrFunc::mbsMode, nullptr);
}

TEST(StaticSetupChild, DISABLED_TakesTheFirstTwoEventKinds) {
  EXPECT_EQ(btk_load_event_kind_first, 1);
  EXPECT_EQ(btk_load_event_kind_second, 2);
  EXPECT_EQ(btkEvent::CurrentKind, 2);
  EXPECT_EQ(btk_event_new_kind(), 3);
  EXPECT_EQ(btkEvent::CurrentKind, 3);
}

// The steps of the tear-down that found the default process stream reset
// when they began.
void note_reset(void* context, const char* step) {
  if (btk_process_stream_ended()) static_cast<std::vector<std::string>*>(context)->push_back(step);
}

TEST(StaticSetupChild, DISABLED_TearDownRunsInReverseQuietlyAndCanBeFollowedByANewSetUp) {
  const int32_t before = btk_static_log_count();
  EXPECT_EQ(btk_process_stream_ended(), 0);
  std::vector<std::string> after_reset;
  btk_static_log_observer previous_observer = btk_static_log_observe(note_reset, &after_reset);
  std::string console;
  {
    ConsoleSinkCapture capture;
    btk_static_teardown();
    console = capture.text();
  }
  btk_static_log_observe(previous_observer, nullptr);
  EXPECT_EQ(log_from(before), kTearDownSteps);
  // The stream is reset at its own step, before the sockets are released.
  const auto reset_step = std::find(kTearDownSteps.begin(), kTearDownSteps.end(), "~default process stream");
  ASSERT_NE(reset_step, kTearDownSteps.end());
  EXPECT_EQ(after_reset, std::vector<std::string>(reset_step + 1, kTearDownSteps.end()));
  // The set of thread-safe statics is empty, so its exit check says nothing;
  // nor does the release of the sockets.
  EXPECT_EQ(console, "");

  for (thrMutex* m : {&thr_statics_mutex, &btk_abort_mutex, &btk_string_mutex, &btk_event_kind_mutex}) {
    EXPECT_FALSE(m->valid);
    EXPECT_EQ(m->section, nullptr);
  }
  EXPECT_EQ(btk_socket_started, 0);
  EXPECT_EQ(btkMBStrFunc::mbsMode, nullptr);
  btk_static_teardown();  // nothing to tear down twice
  EXPECT_EQ(btk_static_log_count(), before + static_cast<int32_t>(kTearDownSteps.size()));

  // The next set-up finds the start-ups done; only the statics come back.
  const int32_t again = btk_static_log_count();
  btk_static_setup(&btk_toolkit_statics);
  std::vector<std::string> expected = kSetUpSteps;
  expected.erase(expected.begin() + 1, expected.begin() + 5);  // no start-up runs twice
  EXPECT_EQ(log_from(again), expected);
  EXPECT_TRUE(thr_statics_mutex.valid);
  EXPECT_EQ(btk_process_stream_ended(), 1) << "the stream is not made again";
  EXPECT_EQ(btk_socket_started, 1);
  EXPECT_EQ(btk_load_event_kind_second, btk_load_event_kind_first + 1);
}

class StaticSetup : public ::testing::TestWithParam<const char*> {};

TEST_P(StaticSetup, InAFreshProcess) {
  const ChildResult r = RunSelf(std::string("StaticSetupChild.DISABLED_") + GetParam());
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticSetup,
    ::testing::Values("RunsEveryStepOnceInOrder", "LeavesEveryStartUpDoneAndEveryNamedMutexRegistered",
                      "TakesTheFirstTwoEventKinds", "TearDownRunsInReverseQuietlyAndCanBeFollowedByANewSetUp"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
