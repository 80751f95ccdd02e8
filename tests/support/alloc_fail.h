// The allocation-failure loop: runs an operation once per allocation it
// makes, failing the nth allocation on the nth run, and checks that each run
// reports the operation's failure status and leaves no block behind. The
// loop knows nothing of the allocator under test: the caller hands it the
// functions that count and fail that allocator's allocations.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>

namespace qev_test {

// The allocator under test, seen through three functions.
struct AllocCounter {
  void (*arm)(int64_t nth);  // the nth allocation from now fails; 0: none
  int64_t (*made)();         // allocations asked for so far
  int64_t (*live)();         // blocks handed out and not freed yet
};

struct AllocFailCase {
  std::function<int64_t()> run;         // the operation; gives its status
  std::function<bool(int64_t)> failed;  // true for the operation's failure status
  std::function<void()> cleanup;        // frees what a run handed to its caller, after success or failure
  // A later allocation may stand in for the failed one; a run may then give
  // the status of the run without failures (which must then say that the
  // whole result was checked and found right).
  bool may_recover = false;
};

// A case of a table of operations, under the name its failures report.
struct AllocFailRow {
  const char* name;
  AllocFailCase c;
};

// The failure status of the operations that answer 0 when they fail.
inline bool ZeroIsFailure(int64_t status) { return status == 0; }

// Runs the case once to warm up whatever the operation makes once per
// process, once more to count its allocations (it must succeed and leave
// nothing behind), then once per counted allocation with that one failing.
// A run in which the failure was reached must give a failure status; every
// run must leave as many live blocks as it found (a run that does not is
// repeated once, since a failure path may set something up for the whole
// process the first time it is taken). The result names each run that did
// not.
::testing::AssertionResult AllocFailLoop(const AllocCounter& counter, const AllocFailCase& c);

}  // namespace qev_test
