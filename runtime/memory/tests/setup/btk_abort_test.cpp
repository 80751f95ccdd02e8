// btk_abort after the static set-up: the console message, the exit, and the
// non-interactive path with its exception.
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_abort.h"
#include "emu/win32/console/exception.h"
#include "runtime/platform/baselib/baselib.h"
#include "tests/support/abort_hook.h"

namespace {

struct ProcessEnded {
  int status;
};

struct RaisedException {
  DWORD code = 0, flags = 0, nargs = 99;
  int count = 0;
};
RaisedException g_raised;

// Stands in for the process's end and for the handler of the exception,
// and collects what btk_abort writes to the console output stream.
class AbortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_state_ = theCTState;
    g_raised = RaisedException{};
    previous_exit_ = emu_set_process_exit_hook([](int status) { throw ProcessEnded{status}; });
    previous_exception_ = emu_set_exception_hook([](DWORD code, DWORD flags, DWORD nargs, const ULONG_PTR*) {
      g_raised.code = code;
      g_raised.flags = flags;
      g_raised.nargs = nargs;
      ++g_raised.count;
      return 1;  // handled: RaiseException returns
    });
    previous_cout_ = std::cout.rdbuf(out_.rdbuf());
  }
  void TearDown() override {
    std::cout.rdbuf(previous_cout_);
    emu_set_exception_hook(previous_exception_);
    emu_set_process_exit_hook(previous_exit_);
    theCTState = saved_state_;
  }

  // The exit status btk_abort ended with, or kReturnedZero when the call
  // came back with 0.
  static constexpr int kReturnedZero = -1000;
  int abort_status(const char* message) {
    try {
      return btk_abort(message, "source\\file", 12) == 0 ? kReturnedZero : -1;
    } catch (const ProcessEnded& end) {
      return end.status;
    }
  }

  std::ostringstream out_;

 private:
  baselibState saved_state_;
  emu_process_exit_hook previous_exit_ = nullptr;
  emu_exception_hook previous_exception_ = nullptr;
  std::streambuf* previous_cout_ = nullptr;
};

TEST_F(AbortTest, InteractiveStopPrintsTheMessageAndExits) {
  theCTState.non_interactive = 0;
  EXPECT_EQ(abort_status("it broke"), 1);
  EXPECT_EQ(out_.str(), "it broke\n");
  EXPECT_EQ(g_raised.count, 0);
}

TEST_F(AbortTest, NonInteractiveStopRaisesTheNoncontinuableExceptionFirst) {
  theCTState.non_interactive = 1;
  EXPECT_EQ(abort_status("it broke"), 1) << "a handler that lets it return still ends the process";
  EXPECT_EQ(out_.str(), "it broke\nNointeractive mode - aborting.\n");
  EXPECT_EQ(g_raised.count, 1);
  EXPECT_EQ(g_raised.code, 0xC0000025u);
  EXPECT_EQ(g_raised.flags, static_cast<DWORD>(EXCEPTION_NONCONTINUABLE));
  EXPECT_EQ(g_raised.nargs, 0u);

  out_.str("");
  EXPECT_EQ(abort_status(nullptr), 1);
  EXPECT_EQ(out_.str(), "Nointeractive mode - aborting.\n") << "a null message prints nothing of its own";
}

TEST_F(AbortTest, AHookThatCancelsStopsNothingFromHappening) {
  theCTState.non_interactive = 1;
  install_test_abort_hook(true);
  EXPECT_EQ(abort_status("ignored"), kReturnedZero);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(g_raised.count, 0);
  EXPECT_EQ(g_abort_hook.source, "source\\file");
  EXPECT_EQ(g_abort_hook.line, 12);
  g_abort_hook.cancel = false;  // the hook stays found; now it lets the stop go on
  EXPECT_EQ(abort_status("now"), 1);
  EXPECT_EQ(g_raised.count, 1);
}

}  // namespace
