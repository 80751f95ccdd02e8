/*
 * Exercises thrMutex with the multithreading flag off and on, each fixture setting the flag
 * through thr_mt_set_for_tests before its tests run. Lock state is read from the mutex's own
 * fields and also probed from a second thread, since the holder can't tell by itself whether
 * others are kept out. Misuse is checked in two ways: in a death test child that must exit with
 * code 1, and in-process with an abort hook that cancels the stop, so the state left behind can be
 * examined. The closing tests apply the same two checks to the casts of thrBaseObject.
 */
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "tests/support/abort_hook.h"

namespace {

// Used both as a death test regex and for an exact comparison with the hook's message, so it must
// stay free of characters with a special regex meaning.
const char* const kMisuse = "Thread can't lock non-recursive mutex twice or unlock non-locked mutex";

// Whether another thread could enter the mutex's section right now.
bool free_for_others(thrMutex& m) {
  // The probe needs its own thread because a critical section lets its owner enter again, so a try
  // from the holder would succeed. It goes straight to the section, leaving owner and extra_locks
  // untouched, and therefore needs a non-null section.
  BOOL entered = FALSE;
  std::thread([&] {
    entered = TryEnterCriticalSection(m.section);
    if (entered) LeaveCriticalSection(m.section);
  }).join();
  return entered != FALSE;
}

// btk_abort writes to the console output; death tests read stderr.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

class MutexSingleThreaded : public ::testing::Test {
 protected:
  void SetUp() override { thr_mt_set_for_tests(0); }
};

TEST_F(MutexSingleThreaded, LockAndUnlockDoNothing) {
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  EXPECT_TRUE(m.valid);
  ASSERT_NE(m.section, nullptr);
  // A double lock of a non-recursive mutex is no misuse while the flag is off.
  m.Lock();
  m.Lock();
  // An owner of 0 means nobody holds the mutex. Neither Lock recorded anything, which is why three
  // Unlocks after two Locks are harmless below.
  EXPECT_EQ(m.owner, 0u);
  EXPECT_FALSE(m.mt_seen);
  EXPECT_TRUE(free_for_others(m));
  m.Unlock();
  m.Unlock();
  m.Unlock();
  { thrMutexLock scoped(&m); }
  EXPECT_FALSE(thr_mt_active());
  EXPECT_FALSE(thr_mt_string_locking());
}

TEST_F(MutexSingleThreaded, EveryThreadIsTheMainThread) {
  EXPECT_EQ(thr_is_main_thread(), 1);
  int32_t other = 0;
  std::thread([&] { other = thr_is_main_thread(); }).join();
  EXPECT_EQ(other, 1);
}

TEST_F(MutexSingleThreaded, ExitCallbacksAreNotKept) {
  EXPECT_EQ(thr_add_exit_callback([](void*) {}, nullptr), 0);
}

TEST_F(MutexSingleThreaded, NewMutexIsRecursiveAndDeletable) {
  thrMutex* m = thr_new_mutex();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, THR_MUTEX_RECURSIVE);
  EXPECT_EQ(m->AsMutex(), m);
  thr_delete_object(m);
  thr_delete_object(nullptr);

  MT_LIBRARY_GUARD guard;
  EXPECT_EQ(guard.kind, THR_MUTEX_RECURSIVE);
  EXPECT_TRUE(guard.valid);
}

class MutexMultiThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style the death test child runs the test binary again, repeating SetUp and the
    // statements before the EXPECT_EXIT, so the child has the flag on too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    thr_mt_set_for_tests(1);
  }
  void TearDown() override { thr_mt_set_for_tests(0); }
};

TEST_F(MutexMultiThreaded, RecursiveMutexNeedsAsManyUnlocksAsLocks) {
  thrMutex m(THR_MUTEX_RECURSIVE);
  m.Lock();
  m.Lock();
  m.Lock();
  EXPECT_EQ(m.owner, GetCurrentThreadId());
  // extra_locks counts the locks beyond the first: three locks give 2, and only the third Unlock
  // frees the section.
  EXPECT_EQ(m.extra_locks, 2);
  m.Unlock();
  EXPECT_FALSE(free_for_others(m));
  m.Unlock();
  EXPECT_FALSE(free_for_others(m));
  m.Unlock();
  EXPECT_TRUE(free_for_others(m));
  EXPECT_EQ(m.owner, 0u);
  EXPECT_TRUE(m.mt_seen);
}

TEST_F(MutexMultiThreaded, ScopedLocksExcludeEachOther) {
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  // Deliberately not atomic: if two holders overlapped, lost increments could leave the total
  // below 4 * 5000 = 20000.
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        thrMutexLock hold(&m);
        ++counter;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, 20000);
  EXPECT_EQ(m.owner, 0u);
}

TEST_F(MutexMultiThreaded, OnceSeenTheFlagStaysOn) {
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  m.Lock();
  // The flag goes off while the mutex is held. Unlock must still leave the section, otherwise it
  // would stay locked for every other thread.
  thr_mt_set_for_tests(0);
  EXPECT_FALSE(free_for_others(m));
  m.Unlock();
  EXPECT_TRUE(free_for_others(m));
}

TEST_F(MutexMultiThreaded, OnlyTheFlaggingThreadIsMain) {
  EXPECT_EQ(thr_is_main_thread(), 1);
  int32_t other = 1;
  std::thread([&] { other = thr_is_main_thread(); }).join();
  EXPECT_EQ(other, 0);
}

TEST_F(MutexMultiThreaded, DoubleLockOfNonRecursiveMutexStops) {
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  EXPECT_EXIT(
      {
        console_to_stderr();
        m.Lock();
        m.Lock();
      },
      ::testing::ExitedWithCode(1), kMisuse);
}

TEST_F(MutexMultiThreaded, UnlockByANonOwnerStops) {
  thrMutex m(THR_MUTEX_RECURSIVE);
  EXPECT_EXIT(
      {
        console_to_stderr();
        m.Unlock();
      },
      ::testing::ExitedWithCode(1), kMisuse);
  // The child of the second death test takes this lock as well, so its extra thread unlocks a
  // mutex held by another. The parent's lock is unaffected by the child and is released at the
  // end.
  m.Lock();
  EXPECT_EXIT(
      {
        console_to_stderr();
        std::thread([&] { m.Unlock(); }).join();
      },
      ::testing::ExitedWithCode(1), kMisuse);
  m.Unlock();
}

TEST_F(MutexMultiThreaded, CancelledDoubleLockIsUndoneByTwoUnlocks) {
  install_test_abort_hook(true);
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  m.Lock();
  // With the stop cancelled, this Lock goes on and enters the section a second time, so two leaves
  // are needed. The first Unlock clears the owner but leaves one entry.
  m.Lock();
  EXPECT_EQ(g_abort_hook.calls, 1);
  EXPECT_EQ(g_abort_hook.message, kMisuse);
  EXPECT_EQ(g_abort_hook.source, "threadlib");
  EXPECT_EQ(g_abort_hook.line, 280);
  m.Unlock();
  EXPECT_FALSE(free_for_others(m));
  m.Unlock();  // the owner is already cleared: a second, cancelled stop
  EXPECT_EQ(g_abort_hook.calls, 2);
  EXPECT_TRUE(free_for_others(m));
  // Lets a later misuse in this process stop again instead of being cancelled.
  g_abort_hook.cancel = false;
}

// Departure: when the hook cancels the stop of an unlock by a thread that
// does not hold the mutex, the unlock ends there; going on would end the
// holder's ownership and let a third thread in beside it.
TEST_F(MutexMultiThreaded, CancelledForeignUnlockLeavesTheHolderAlone) {
  install_test_abort_hook(true);
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  m.Lock();
  std::thread([&] { m.Unlock(); }).join();
  EXPECT_EQ(g_abort_hook.calls, 1);
  EXPECT_EQ(m.owner, GetCurrentThreadId());
  EXPECT_FALSE(free_for_others(m));
  m.Unlock();
  EXPECT_TRUE(free_for_others(m));
  g_abort_hook.cancel = false;
}

TEST_F(MutexMultiThreaded, ReleaseThreadMutexesUnlocksEachOnce) {
  thrMutex plain(THR_MUTEX_NON_RECURSIVE);
  thrMutex recursive(THR_MUTEX_RECURSIVE);
  thrMutex others(THR_MUTEX_NON_RECURSIVE);
  // Handshake: 1 says that others is locked, 2 lets the holder unlock it. The holder thus stays
  // alive and owning through both release calls.
  std::atomic<int> step{0};
  std::thread holder([&] {
    others.Lock();
    step = 1;
    while (step != 2) std::this_thread::yield();
    others.Unlock();
  });
  while (step != 1) std::this_thread::yield();

  plain.Lock();
  recursive.Lock();
  recursive.Lock();
  // Each call takes one level off each mutex of the thread: plain becomes free, while recursive
  // goes from two locks to one, with extra_locks falling from 1 to 0.
  thr_release_thread_mutexes(thr_current_thread_id());
  EXPECT_TRUE(free_for_others(plain));
  EXPECT_EQ(recursive.extra_locks, 0);
  EXPECT_FALSE(free_for_others(recursive));
  EXPECT_EQ(others.owner, static_cast<uint32_t>(others.section->OwningThread)) << "another thread's mutex is kept";
  EXPECT_NE(others.owner, 0u);

  thr_release_thread_mutexes(thr_current_thread_id());
  EXPECT_TRUE(free_for_others(recursive));
  step = 2;
  holder.join();
}

TEST_F(MutexMultiThreaded, StaticMutexDoesNothingUntilRegistered) {
  // constinit makes the compiler reject any initialisation at run time. The section is null until
  // Register, so free_for_others can't be used before then.
  static constinit thrMutex unregistered(thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);
  unregistered.Lock();
  unregistered.Lock();  // not valid yet: no misuse
  EXPECT_EQ(unregistered.section, nullptr);
  unregistered.Register();
  ASSERT_TRUE(unregistered.valid);
  unregistered.Lock();
  EXPECT_EQ(unregistered.owner, GetCurrentThreadId());
  unregistered.Unlock();
  // As the static tear-down would: a repeated run finds it unregistered.
  unregistered.Unregister();
  EXPECT_FALSE(unregistered.valid);
}

struct CastCase {
  const char* message;
  // Compared only in the cancelled run, through the hook; the death test matches the message
  // alone.
  int32_t line;
  void (*cast)(thrBaseObject*);
};

class IllegalCast : public ::testing::TestWithParam<CastCase> {};

TEST_P(IllegalCast, Stops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A mutex is the wrong type for all three casts in the table.
  thrMutex m(THR_MUTEX_NON_RECURSIVE);
  const CastCase& c = GetParam();
  EXPECT_EXIT(
      {
        console_to_stderr();
        c.cast(&m);
      },
      ::testing::ExitedWithCode(1), c.message);
  // The hook sees the source and line.
  install_test_abort_hook(true);
  c.cast(&m);
  EXPECT_EQ(g_abort_hook.source, "threadlib");
  EXPECT_EQ(g_abort_hook.line, c.line);
  g_abort_hook.cancel = false;
}

INSTANTIATE_TEST_SUITE_P(Casts, IllegalCast,
                         ::testing::Values(CastCase{"Illegal casting from thrBaseObject to thrCThread", 200,
                                                    [](thrBaseObject* o) { o->AsCThread(); }},
                                           CastCase{"Illegal casting from thrBaseObject to thrLocalObject", 201,
                                                    [](thrBaseObject* o) { o->AsLocalObject(); }},
                                           CastCase{"Illegal casting from thrBaseObject to thrSemaphore", 203,
                                                    [](thrBaseObject* o) { o->AsSemaphore(); }}));

// Covers AsMutex, which the table above can't, because its object is a thrMutex. The matching cast
// is checked first and must return the same object.
TEST(IllegalCastOfLocalObject, AsMutexStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  thrLocalObject local;
  EXPECT_EQ(local.AsLocalObject(), &local);
  EXPECT_EXIT(
      {
        console_to_stderr();
        local.AsMutex();
      },
      ::testing::ExitedWithCode(1), "Illegal casting from thrBaseObject to thrMutex");
}

}  // namespace
