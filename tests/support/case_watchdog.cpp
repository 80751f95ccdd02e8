// Names a test case that hangs: a listener records the case that runs, and a
// watchdog thread ends the program, naming that case, when one case runs
// longer than QEV_CASE_TIMEOUT seconds (600 by default; 0 turns it off).
// ctest's own timeout, far above, would only say that the program hung.
//
// Linked into every test program as an object of its own, so that its
// static initializer runs although nothing calls into it.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int64_t kDefaultCaseSeconds = 600;

int64_t CaseLimitSeconds() {
  const char* text = std::getenv("QEV_CASE_TIMEOUT");
  if (text == nullptr || *text == '\0') return kDefaultCaseSeconds;
  char* end = nullptr;
  int64_t seconds = std::strtoll(text, &end, 10);
  return (*end == '\0' && seconds >= 0) ? seconds : kDefaultCaseSeconds;
}

// Never destroyed: the watchdog thread may still wait on it while the
// program's statics are torn down.
struct WatchState {
  std::mutex mutex;
  std::condition_variable changed;
  std::string running;   // "Suite.Case", empty between cases
  uint64_t started = 0;  // counts case starts: tells one run of a case from the next
  std::chrono::steady_clock::time_point since;
};

[[noreturn]] void ReportHang(const std::string& name, int64_t seconds) {
  std::fprintf(stderr, "%s: %s still running after %lld s\n", program_invocation_short_name, name.c_str(),
               static_cast<long long>(seconds));
  std::fflush(stderr);
  std::abort();
}

void Watch(WatchState* state, int64_t seconds) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [state] { return !state->running.empty(); });
    uint64_t watched = state->started;
    auto deadline = state->since + std::chrono::seconds(seconds);
    bool ended = state->changed.wait_until(
        lock, deadline, [state, watched] { return state->started != watched || state->running.empty(); });
    if (!ended) ReportHang(state->running, seconds);
  }
}

class CaseWatchdog : public testing::EmptyTestEventListener {
 public:
  explicit CaseWatchdog(int64_t seconds) : seconds_(seconds) {}

  void OnTestProgramStart(const testing::UnitTest&) override {
    // The premature-exit marker belongs to this program: a child that runs
    // this program again would otherwise make and remove the same file.
    unsetenv("TEST_PREMATURE_EXIT_FILE");
  }

  void OnTestStart(const testing::TestInfo& info) override {
    if (seconds_ == 0) return;
    // Started with the first case, not at load: a process that runs no
    // case (a listing, a fork child) has no thread it does not need.
    if (state_ == nullptr) {
      state_ = new WatchState;
      std::thread(Watch, state_, seconds_).detach();
    }
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->running = std::string(info.test_suite_name()) + "." + info.name();
    state_->since = std::chrono::steady_clock::now();
    ++state_->started;
    state_->changed.notify_all();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    if (state_ == nullptr) return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->running.clear();
    state_->changed.notify_all();
  }

 private:
  const int64_t seconds_;
  WatchState* state_ = nullptr;
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(CaseLimitSeconds()));
  return true;
}();

}  // namespace
