/*
 * Exercises the handle table through its calls: emu_handle_alloc pairs an object pointer with a
 * kind and an optional close function, emu_handle_object and emu_handle_kind read the pair back,
 * and CloseHandle ends the handle. The objects are locals of the tests, so handles are closed
 * before those go out of scope. Where a refusal's last error is checked, it is reset first so that
 * an older code cannot pass for a new one.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

constexpr int kTestKind = 100;

// Expects a plain int, so it suits handles closed on one thread; the concurrent test counts with
// an atomic instead.
void count_close(void* object) { ++*static_cast<int*>(object); }

TEST(Handle, LiveHandleGivesItsObjectAndClosesOnce) {
  int closes = 0;
  HANDLE h = emu_handle_alloc(kTestKind, &closes, count_close);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(emu_handle_object(h, kTestKind), &closes);
  EXPECT_EQ(emu_handle_object(h, EMU_HANDLE_ANY), &closes);
  EXPECT_EQ(emu_handle_kind(h), kTestKind);

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(closes, 1);

  SetLastError(0);
  EXPECT_EQ(emu_handle_object(h, kTestKind), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Still 1 after the second CloseHandle: a refused close does not run the close function again.
  EXPECT_EQ(closes, 1);
}

TEST(Handle, WrongKindIsRefused) {
  int object = 0;
  HANDLE h = emu_handle_alloc(kTestKind, &object, nullptr);
  ASSERT_NE(h, nullptr);
  SetLastError(0);
  EXPECT_EQ(emu_handle_object(h, kTestKind + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(h));  // a null close function is fine
}

TEST(Handle, StaleHandleStaysRefusedAfterItsSlotIsReused) {
  int a = 0, b = 0;
  HANDLE old = emu_handle_alloc(kTestKind, &a, nullptr);
  ASSERT_TRUE(CloseHandle(old));
  // The freed slot is the next one handed out; the old token must not reach it.
  HANDLE fresh = emu_handle_alloc(kTestKind, &b, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(emu_handle_object(old, kTestKind), nullptr);
  EXPECT_FALSE(CloseHandle(old));
  // Checked after the refused close of the old token, so it also shows that this close did not
  // release the slot's new owner.
  EXPECT_EQ(emu_handle_object(fresh, kTestKind), &b);
  EXPECT_TRUE(CloseHandle(fresh));
}

TEST(Handle, ForgedAndSpecialValuesAreRefused) {
  int object = 0;
  HANDLE live = emu_handle_alloc(kTestKind, &object, nullptr);
  ASSERT_NE(live, nullptr);
  // The low 32 bits carry the slot and the high 32 the generation. Were the token 0x100000004, the
  // altered ones below would be 0x100000005, 0x4, 0x200000004 and 0x1FFFFFFFC.
  uintptr_t v = reinterpret_cast<uintptr_t>(live);
  const HANDLE bad[] = {
      nullptr,
      INVALID_HANDLE_VALUE,
      &object,                                                               // a raw pointer is not a handle
      reinterpret_cast<HANDLE>(v + 1),                                       // misaligned
      reinterpret_cast<HANDLE>(v & 0xFFFFFFFFu),                             // generation missing
      reinterpret_cast<HANDLE>(v + (uint64_t{1} << 32)),                     // wrong generation
      reinterpret_cast<HANDLE>((v & ~uintptr_t{0xFFFFFFFF}) | 0xFFFFFFFCu),  // slot out of range
  };
  for (HANDLE h : bad) {
    SetLastError(0);
    EXPECT_EQ(emu_handle_object(h, EMU_HANDLE_ANY), nullptr) << h;
    // Zero can stand for no kind because emu_handle_alloc refuses kinds below 1.
    EXPECT_EQ(emu_handle_kind(h), 0) << h;
    EXPECT_FALSE(CloseHandle(h)) << h;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << h;
  }
  EXPECT_TRUE(CloseHandle(live));
}

TEST(Handle, NonPositiveKindIsRejected) {
  for (int kind : {0, -1}) {
    SetLastError(0);
    EXPECT_EQ(emu_handle_alloc(kind, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Handle, CloseFunctionMayUseTheTable) {
  // Closing runs outside the table lock, so a close function can close
  // another handle without deadlocking.
  struct Pair {
    HANDLE other;
    bool other_closed;
  };
  Pair pair{emu_handle_alloc(kTestKind, nullptr, nullptr), false};
  ASSERT_NE(pair.other, nullptr);
  HANDLE h = emu_handle_alloc(kTestKind, &pair, [](void* p) {
    auto* pr = static_cast<Pair*>(p);
    pr->other_closed = CloseHandle(pr->other) != 0;
  });
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_TRUE(pair.other_closed);
}

TEST(Handle, ConcurrentAllocAndCloseKeepEveryHandleDistinct) {
  constexpr int kThreads = 4, kRounds = 2000;
  std::atomic<int> closes{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      std::vector<HANDLE> mine;
      for (int i = 0; i < kRounds; ++i) {
        // The handles share one object, so a lookup cannot tell two apart; a token given out twice
        // would show as a second CloseHandle that fails.
        HANDLE h = emu_handle_alloc(kTestKind, &closes, [](void* p) { ++*static_cast<std::atomic<int>*>(p); });
        if (h == nullptr)
          ++failures;
        else
          mine.push_back(h);
        // Batches of three close at i = 2, 5, 8 and so on. With 2000 rounds the last full batch
        // ends at 1997, which leaves two handles for the loop after this one.
        if (i % 3 == 2) {  // keep some open for a while so slots are shared out
          for (HANDLE x : mine)
            if (emu_handle_object(x, kTestKind) != &closes || !CloseHandle(x)) ++failures;
          mine.clear();
        }
      }
      for (HANDLE x : mine)
        if (!CloseHandle(x)) ++failures;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(closes.load(), kThreads * kRounds);
}

}  // namespace
