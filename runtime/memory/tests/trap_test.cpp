/*
 * Raises conditions against a thread's stack of trap records and checks where control lands, which
 * cleanups ran and how the stack is left. A record is pushed first, then given its cleanups and a
 * _setjmp on its jump buffer, and only then may a raise jump to it. The cleanups report through
 * globals that the fixture clears before each test, and the fixture pops leftover records
 * afterwards. The last tests cover the dsXArray container by itself: its iterator, and the map
 * operations that end the process.
 */
#include <setjmp.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/inc/dsdatcol.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "tests/support/layer_stdout_capture.h"
#include "runtime/memory/traps/trap.h"
#include "runtime/memory/traps/trap_stack.h"

namespace {

std::vector<uint64_t> g_cleanup_calls;

// Packs level, order and last argument into one number: 2, 2 and 7 give 2 * 100 + 2 + 7 = 209.
// Reading a15, the last of the sixteen, shows that the full argument list reaches the cleanup.
void record_cleanup(uint64_t a0, uint64_t a1, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                    uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t a15) {
  g_cleanup_calls.push_back(a0 * 100 + a1 + a15);
}

// A cleanup that raises again: the raise in progress makes it return.
bool g_nested_returned = false;
// The flag is set after the inner raise, so it stays false if that raise jumps away instead of
// returning.
void raise_from_cleanup(uint64_t condition, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                        uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  trap_raise(static_cast<int32_t>(condition));
  g_nested_returned = true;
}

// Adds to the record on top of the stack, so a record must have been pushed. Arguments not named
// here are passed as 0.
void add_cleanup(trap_cleanup_fn fn, uint64_t a0, uint64_t a1 = 0, uint64_t a15 = 0) {
  uint64_t args[TRAP_CLEANUP_ARGS] = {};
  args[0] = a0;
  args[1] = a1;
  args[15] = a15;
  ASSERT_EQ(trap_add_cleanup(fn, args), 1);
}

// The tests on the main thread share that thread's stack, so what one leaves behind would reach
// the next. TearDown pops the records, which a raise leaves in place, and restores the mode and
// hold that some tests change.
class Trap : public ::testing::Test {
 protected:
  void SetUp() override {
    trap_stack_init();
    stack = trap_stack_get();
    ASSERT_NE(stack, nullptr);
    g_cleanup_calls.clear();
    g_nested_returned = false;
  }
  void TearDown() override {
    while (stack->Count() != 0) trap_pop();
    stack->mode = TRAP_MODE_JUMP;
    stack->held = 0;
  }
  trapStack* stack = nullptr;
};

TEST_F(Trap, RaiseWithNothingPushedReturns) {
  trap_raise(TRAP_OUT_OF_MEMORY);
  EXPECT_EQ(stack->busy, 0);
  EXPECT_EQ(stack->Count(), 0u);
}

// Which record, from the top, catches the condition, and which cleanups run
// on the way.
struct CatchCase {
  const char* name;
  std::vector<int32_t> masks;  // bottom first
  int32_t condition;
  int caught_by;  // index into masks, -1 none
  // The codes from record_cleanup, in the order the cleanups are expected to run.
  std::vector<uint64_t> cleanups;
};

class TrapCatch : public Trap, public ::testing::WithParamInterface<CatchCase> {};

// Pushes record `level` and its two cleanups (the later-added runs first),
// then the next level; the deepest level raises. Each record's jump point
// lies in its own frame, so the level that catches is the one that returns
// through its _setjmp.
int push_and_raise(const CatchCase& c, size_t level) {
  if (level == c.masks.size()) {
    // Control gets past this call only when no record caught the condition, so -1 means the raise
    // returned.
    trap_raise(c.condition);
    return -1;
  }
  trap* t = trap_push(c.masks[level]);
  if (t == nullptr) return -2;
  add_cleanup(record_cleanup, level + 1, 1);
  add_cleanup(record_cleanup, level + 1, 2, 7);
  // The first pass gives 0 and goes one level deeper; a jump comes back here with a nonzero value.
  // The deeper frames are abandoned, and level is still valid because nothing changes it after
  // _setjmp.
  if (_setjmp(t->jump) != 0) return static_cast<int>(level);
  return push_and_raise(c, level + 1);
}

// The raise writes its message to stdout when it runs out of records, so the capture starts before
// the raise and is taken before the checks.
TEST_P(TrapCatch, JumpsToTheFirstMatchingRecordFromTheTop) {
  const CatchCase& c = GetParam();
  LayerStdoutCapture capture;
  int caught = push_and_raise(c, 0);
  std::string out = capture.Take();
  EXPECT_EQ(caught, c.caught_by);
  EXPECT_EQ(g_cleanup_calls, c.cleanups);
  EXPECT_EQ(stack->busy, 0);
  EXPECT_EQ(out, c.caught_by == -1 ? " ALL TRAPS EXAUSTED\n" : "");
  EXPECT_EQ(stack->Count(), c.masks.size()) << "the raise leaves the records in place";
}

// A record catches a condition that shares a bit with its mask, so 6 catches both 2 and 4. With
// masks {2, 1} and condition 2, the top record does not match, yet its cleanups run (209, 201);
// the bottom one matches, runs its own (109, 101) and takes the jump. Records below the match are
// left alone.
INSTANTIATE_TEST_SUITE_P(Cases, TrapCatch,
                         ::testing::Values(CatchCase{"MaskSixCatchesTwo", {6}, 2, 0, {109, 101}},
                                           CatchCase{"MaskSixCatchesFour", {6}, 4, 0, {109, 101}},
                                           CatchCase{"MaskOneLetsTwoThrough", {2, 1}, 2, 0, {209, 201, 109, 101}},
                                           CatchCase{"TopMatchStopsTheWalk", {2, 2}, 2, 1, {209, 201}},
                                           CatchCase{"NoneMatches", {1, 4}, 2, -1, {209, 201, 109, 101}}),
                         [](const ::testing::TestParamInfo<CatchCase>& info) { return std::string(info.param.name); });

TEST_F(Trap, RaiseFromACleanupReturnsAtOnce) {
  volatile bool jumped = false;
  trap* t = trap_push(TRAP_OUT_OF_MEMORY);
  ASSERT_NE(t, nullptr);
  // The cleanup raises the same condition the record catches, so nothing but the raise already in
  // progress keeps the inner one from being handled.
  add_cleanup(raise_from_cleanup, TRAP_OUT_OF_MEMORY);
  if (_setjmp(stack->At(0)->jump) == 0) {
    trap_raise(TRAP_OUT_OF_MEMORY);
  } else {
    jumped = true;
  }
  EXPECT_TRUE(jumped);
  EXPECT_TRUE(g_nested_returned);
  EXPECT_EQ(stack->busy, 0);
}

// Departure: a raise on a held stack returns with the stack no longer busy,
// so the thread's later raises still work once the hold ends.
TEST_F(Trap, HeldStackStaysUsable) {
  volatile bool jumped = false;
  ASSERT_NE(trap_push(TRAP_OUT_OF_MEMORY), nullptr);
  add_cleanup(record_cleanup, 1);
  // While held, the raise returns without running cleanups or jumping. The cleanup stays in place,
  // so it runs once, giving 100, when the second raise comes after the hold is lifted.
  stack->held = 1;
  if (_setjmp(stack->At(0)->jump) == 0) {
    trap_raise(TRAP_OUT_OF_MEMORY);
    EXPECT_EQ(stack->busy, 0);
    EXPECT_TRUE(g_cleanup_calls.empty());
    stack->held = 0;
    trap_raise(TRAP_OUT_OF_MEMORY);
  } else {
    jumped = true;
  }
  EXPECT_TRUE(jumped);
  EXPECT_EQ(g_cleanup_calls, std::vector<uint64_t>{100});
}

// No _setjmp is done on this record, so its jump buffer is not valid; the raise must note the
// condition and return, never jump.
TEST_F(Trap, DeferModeRecordsTheCondition) {
  ASSERT_NE(trap_push(TRAP_OUT_OF_MEMORY), nullptr);
  add_cleanup(record_cleanup, 1);
  stack->mode = TRAP_MODE_DEFER;
  trap_raise(TRAP_OUT_OF_MEMORY);
  EXPECT_EQ(stack->pending, 1);
  EXPECT_EQ(stack->pending_condition, TRAP_OUT_OF_MEMORY);
  EXPECT_EQ(stack->busy, 0);
  EXPECT_TRUE(g_cleanup_calls.empty());
}

// Departure: the thread's mutexes are released only by a raise that jumps;
// a raise that returns leaves them to the caller, who unlocks them itself.
TEST_F(Trap, MutexesAreReleasedOnlyWhenJumping) {
  // Switched on for this test and set back to 0 at the end, since the setting would otherwise
  // carry over to later tests.
  thr_mt_set_for_tests(1);
  thrMutex m(THR_MUTEX_RECURSIVE);
  m.Lock();
  trap_raise(TRAP_OUT_OF_MEMORY);  // nothing pushed: returns
  EXPECT_EQ(m.owner, thr_current_thread_id());
  m.Unlock();  // the caller's own unlock is still legal
  EXPECT_EQ(m.owner, 0u);

  volatile bool jumped = false;
  ASSERT_NE(trap_push(TRAP_OUT_OF_MEMORY), nullptr);
  if (_setjmp(stack->At(0)->jump) == 0) {
    m.Lock();
    trap_raise(TRAP_OUT_OF_MEMORY);
  } else {
    jumped = true;
  }
  EXPECT_TRUE(jumped);
  // The mutex was locked after _setjmp and the test never unlocks it on this path, so an owner of
  // 0 shows that the raise released it before jumping.
  EXPECT_EQ(m.owner, 0u);
  thr_mt_set_for_tests(0);
}

// The new thread gets a stack already in jump mode without calling trap_stack_init itself. Its
// mode is read after the join, so the stack has to outlive its thread.
TEST_F(Trap, EachThreadHasItsOwnStack) {
  trapStack* other = nullptr;
  std::thread([&] {
    other = trap_stack_get();
    EXPECT_EQ(trap_stack_get(), other);
  }).join();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, stack);
  EXPECT_EQ(trap_stack_get(), stack);
  EXPECT_EQ(other->mode, TRAP_MODE_JUMP);
}

TEST_F(Trap, PopFreesUnrunCleanups) {
  ASSERT_NE(trap_push(2), nullptr);
  add_cleanup(record_cleanup, 1);
  add_cleanup(record_cleanup, 2);
  // Popping discards the record's cleanups without running them; they run on a raise, not on a
  // normal exit.
  trap_pop();
  EXPECT_EQ(stack->Count(), 0u);
  EXPECT_TRUE(g_cleanup_calls.empty());
  EXPECT_EQ(trap_add_cleanup(record_cleanup, nullptr), 0) << "no record to add to";
  trap_pop();  // empty: nothing happens
}

TEST(DsXArray, IteratorYieldsEachIndexThenEnds) {
  dsXArray<trap> records;
  EXPECT_TRUE(records.IsEmpty());
  for (int32_t mask : {1, 2, 4}) {
    trap t = {};
    t.mask = mask;
    ASSERT_TRUE(records.Append(t));
  }
  EXPECT_TRUE(records.IsValidIndex(2));
  EXPECT_FALSE(records.IsValidIndex(3));
  // NewIterator and Clone hand over objects that the caller must delete.
  dsBaseIter<trap>* it = records.NewIterator();
  ASSERT_NE(it, nullptr);
  std::vector<int32_t> masks;
  for (; !it->AtEnd(); it->Next()) masks.push_back(it->Current()->mask);
  EXPECT_EQ(masks, (std::vector<int32_t>{1, 2, 4}));
  it->Reset();
  it->Next();
  // The clone keeps the position: after Reset and one Next it stands at index 1, whose mask is 2.
  dsBaseIter<trap>* copy = it->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Current()->mask, 2);
  delete copy;
  delete it;
}

// The message is a regular expression, so its parentheses are escaped.
struct MapMisuse {
  const char* message;
  void (*call)(dsXArray<trap>&);
};

class DsDataMapMisuse : public ::testing::TestWithParam<MapMisuse> {};

TEST_P(DsDataMapMisuse, Stops) {
  // This style runs the test program afresh for the child instead of continuing from a bare fork,
  // which matters in a program that also starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dsXArray<trap> records;
  // The death test matches its pattern against the child's stderr, so the child first points
  // stdout there; text printed to stdout is then matched too.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        GetParam().call(records);
      },
      ::testing::ExitedWithCode(1), GetParam().message);
}

// Add, Remove and Find can be called on a dsXArray, but each ends the process with status 1 and a
// message naming the operation.
INSTANTIATE_TEST_SUITE_P(
    Ops, DsDataMapMisuse,
    ::testing::Values(MapMisuse{"dsDataMap::Add \\(\\)", [](dsXArray<trap>& r) { r.Add(0, trap{}); }},
                      MapMisuse{"dsDataMap::Remove \\(\\)", [](dsXArray<trap>& r) { r.Remove(0); }},
                      MapMisuse{"dsDataMap::Find \\(\\)", [](dsXArray<trap>& r) {
                                  unsigned at = 0;
                                  r.Find(trap{}, &at);
                                }}));

}  // namespace
