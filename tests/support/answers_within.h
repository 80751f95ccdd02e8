// A call that might wait for ever, run in a forked child that an alarm
// ends: a test of a call that must not wait fails instead of hanging.
#pragma once
#include <unistd.h>

#include <functional>

#include "tests/support/child_run.h"

// The bound for a call that waits for nothing: it answers in milliseconds,
// but a forked child under the sanitizers on a loaded machine (a test run
// beside a build) has taken over a second to; a call that waits for a
// FIFO's other end waits for ever, and meets any bound.
constexpr unsigned kAtOnceSeconds = 10;

// What fn returned (0 to 255) when it answered within `seconds`; -1 when
// the alarm ended it or the child could not start. What fn changed on
// disk stays for the caller to check; what it changed in memory does not.
inline int AnswerWithin(unsigned seconds, const std::function<int()>& fn) {
  const ChildResult child = RunForked([&fn, seconds] {
    alarm(seconds);
    return fn();
  });
  return child.status;
}
