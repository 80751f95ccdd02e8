// A test's own clock, timing samples and sleeps for the time code, TZ pinned
// to a zone, and the time code's state as at load; all put back at the end.
#pragma once
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/platform/machine/nt_machine.h"
#include "runtime/platform/time/ptime.h"

class PinnedTz {
 public:
  explicit PinnedTz(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~PinnedTz() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  PinnedTz(const PinnedTz&) = delete;
  PinnedTz& operator=(const PinnedTz&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

class FakeTime : public ::testing::Test {
 protected:
  // The clock reads `clock`; each sample adds `sample_step` ms to the last
  // and fails once `samples_left` reaches 0; sleeps are recorded, not slept,
  // and move the samples' clock on when `sleeps_move_samples` is set.
  static inline ptime_clock clock = {0, 0};
  static inline int32_t sample_ms = 0;
  static inline int32_t sample_step = 10;
  static inline int32_t samples_left = -1;
  static inline int32_t samples_taken = 0;
  static inline std::vector<uint32_t> slept;
  static inline bool sleeps_move_samples = false;

  void SetUp() override {
    clock = {1765350309, 250000};  // 2025-12-10 07:05:09.25 UTC
    sample_ms = 0;
    sample_step = 10;
    samples_left = -1;
    samples_taken = 0;
    slept.clear();
    sleeps_move_samples = false;
    const ptime_sources fakes = {&FakeTime::Now, &FakeTime::Sample, &FakeTime::Sleep};
    ptime_set_sources(&fakes);
    ptime_reset_for_tests(0);
  }
  void TearDown() override {
    ptime_set_sources(nullptr);
    ptime_reset_for_tests(0);
  }

  static void Now(ptime_clock* out) { *out = clock; }
  static int32_t Sample(nt_timing_record* out) {
    if (samples_left == 0) return 0;
    if (samples_left > 0) --samples_left;
    ++samples_taken;
    // As the system's samples: the first counter in whole seconds, the
    // ticks in milliseconds.
    out->milliseconds = sample_ms / 1000 * 1000;
    out->ticks = sample_ms;
    sample_ms += sample_step;
    return 1;
  }
  static void Sleep(uint32_t ms) {
    slept.push_back(ms);
    if (sleeps_move_samples) sample_ms += static_cast<int32_t>(ms);
  }

  PinnedTz tz_{"UTC"};
};

inline ptime Value(int year, int month, int day, int hour, int minute, int second, int is_local) {
  return ptime{second, minute, hour, day, month - 1, year - 1900, is_local};
}
