// Names a test case that hangs: a listener arms a timer when a case starts
// and disarms it when the case ends; when one case runs longer than
// QEV_CASE_TIMEOUT seconds (600 by default; 0 turns it off), the timer's
// signal ends the program, naming that case. ctest's own timeout, far above,
// would only say that the program hung.
//
// A timer, not a watching thread: a second thread would make every forked
// death test warn, and the leak checker in the fork complain. A process
// timer is not inherited by a fork or kept across an exec, and its
// real-time signal is none that the tests use.
//
// Linked into every test program as an object of its own, so that its
// static initializer runs although nothing calls into it.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t kDefaultCaseSeconds = 600;

int64_t CaseLimitSeconds() {
  const char* text = std::getenv("QEV_CASE_TIMEOUT");
  if (text == nullptr || *text == '\0') return kDefaultCaseSeconds;
  char* end = nullptr;
  int64_t seconds = std::strtoll(text, &end, 10);
  return (*end == '\0' && seconds >= 0) ? seconds : kDefaultCaseSeconds;
}

int TimeoutSignal() { return SIGRTMIN + 4; }

// What the signal's handler writes, made when the case starts: a handler
// may only write what is ready.
char g_message[1024];
size_t g_message_size = 0;

void OnCaseTimeout(int) {
  if (write(STDERR_FILENO, g_message, g_message_size) < 0) {
    // Nothing more can be said; the abort below still ends the program.
  }
  signal(SIGABRT, SIG_DFL);
  abort();
}

class CaseWatchdog : public testing::EmptyTestEventListener {
 public:
  explicit CaseWatchdog(int64_t seconds) : seconds_(seconds) {}

  void OnTestStart(const testing::TestInfo& info) override {
    if (seconds_ == 0 || !MadeTimer()) return;
    const int n = std::snprintf(g_message, sizeof g_message, "%s: %s.%s still running after %lld s\n",
                                program_invocation_short_name, info.test_suite_name(), info.name(),
                                static_cast<long long>(seconds_));
    g_message_size = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof g_message - 1);
    itimerspec spec = {};
    spec.it_value.tv_sec = static_cast<time_t>(seconds_);
    timer_settime(timer_, 0, &spec, nullptr);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    if (!made_) return;
    const itimerspec off = {};
    timer_settime(timer_, 0, &off, nullptr);
  }

 private:
  // Made with the first case, not at load: a process that runs no case (a
  // listing) needs none.
  bool MadeTimer() {
    if (made_) return true;
    struct sigaction action = {};
    action.sa_handler = OnCaseTimeout;
    sigemptyset(&action.sa_mask);
    if (sigaction(TimeoutSignal(), &action, nullptr) != 0) return false;
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = TimeoutSignal();
    made_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    return made_;
  }

  const int64_t seconds_;
  bool made_ = false;
  timer_t timer_ = {};
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(CaseLimitSeconds()));
  return true;
}();

}  // namespace
