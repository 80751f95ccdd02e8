// The allocation-failure loop.
#include "tests/support/alloc_fail.h"

#include <string>

namespace qev_test {

namespace {

struct RunResult {
  int64_t status;
  int64_t allocations;  // asked for during the run
  int64_t left_live;    // live blocks after the cleanup, less those before
};

// The armed count covers just the operation: it is reset to 0, meaning no failure, before the
// cleanup. Allocations are read before the cleanup too, so that it adds none to the number the
// loop runs through.
RunResult RunOnce(const AllocCounter& counter, const AllocFailCase& c, int64_t fail_nth) {
  const int64_t live_before = counter.live();
  const int64_t made_before = counter.made();
  counter.arm(fail_nth);
  const int64_t status = c.run();
  counter.arm(0);
  const int64_t allocations = counter.made() - made_before;
  if (c.cleanup) c.cleanup();
  return {status, allocations, counter.live() - live_before};
}

}  // namespace

::testing::AssertionResult AllocFailLoop(const AllocCounter& counter, const AllocFailCase& c) {
  std::string faults;
  int fault_count = 0;
  auto note = [&](const std::string& what) {
    // The first few say enough; a fault in a shared path repeats on every run.
    if (++fault_count <= 8) faults += "\n  " + what;
  };
  // A warm-up whose result is dropped: blocks that the operation makes once and keeps would
  // otherwise count as left over in the clean run.
  RunOnce(counter, c, 0);
  const RunResult clean = RunOnce(counter, c, 0);
  if (c.failed(clean.status)) note("a run without failures gives a failure status");
  if (clean.left_live != 0) note("a run without failures leaves " + std::to_string(clean.left_live) + " blocks");
  if (fault_count != 0) return ::testing::AssertionFailure() << faults;
  if (clean.allocations == 0) return ::testing::AssertionFailure() << "the operation makes no allocation";
  for (int64_t nth = 1; nth <= clean.allocations; nth++) {
    RunResult r = RunOnce(counter, c, nth);
    const std::string run = "failing allocation " + std::to_string(nth) + " of " + std::to_string(clean.allocations);
    const bool recovered = c.may_recover && r.status == clean.status;
    // A run that did not reach the nth allocation met no failure, so nothing is demanded of its
    // status. With may_recover, the clean run's status is accepted as well.
    if (r.allocations >= nth && !c.failed(r.status) && !recovered)
      note(run + ": the operation does not give its failure status (status " + std::to_string(r.status) + ")");
    // Run again before blaming: a block kept once on the failure path is gone from the second
    // difference, while a real leak shows up again.
    if (r.left_live != 0) r = RunOnce(counter, c, nth);
    if (r.left_live != 0) note(run + ": leaves " + std::to_string(r.left_live) + " blocks");
  }
  if (fault_count != 0)
    return ::testing::AssertionFailure() << fault_count << " fault(s) in " << clean.allocations << " runs:" << faults;
  return ::testing::AssertionSuccess() << clean.allocations << " runs";
}

}  // namespace qev_test
