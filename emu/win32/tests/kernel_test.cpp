/*
 * Exercises the emulated critical sections, thread-local slots, thread and process ids and the
 * process heap. Rules about threads are checked by running a short lambda on a second thread and
 * joining it at once, so the captured results can be read without further locking. Variables that
 * receive such a result start with the value the test does not expect, which shows that the thread
 * really wrote them. The fork test passes its ids back through a pipe, since parent and child
 * share no memory after the fork.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the holder may enter again
  EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
  EXPECT_EQ(cs.RecursionCount, 2);

  BOOL other_entered = TRUE;
  // The attempt has to come from another thread, because the holder's own would succeed and only
  // raise the count.
  std::thread([&] { other_entered = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other_entered);

  LeaveCriticalSection(&cs);
  std::thread([&] { other_entered = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other_entered) << "one leave of two entries keeps it held";

  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, 0u);
  std::thread([&] {
    other_entered = TryEnterCriticalSection(&cs);
    // The thread that got in must also leave: a leave from the main thread would be ignored, and
    // the section would be deleted while held.
    if (other_entered) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other_entered);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, LeaveByANonHolderIsRefused) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  std::thread([&] { LeaveCriticalSection(&cs); }).join();
  // The foreign leave changed neither the owner nor the count; had it worked, these would read 0
  // and 0.
  EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
  EXPECT_EQ(cs.RecursionCount, 1);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);  // not held any more: nothing happens
  // The extra leave must not take the count to -1, which would upset the next entry.
  EXPECT_EQ(cs.RecursionCount, 0);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, SerialisesACounter) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  // A plain integer on purpose, so the section is all that orders the increments. Four threads of
  // 20000 rounds make 80000, and a lost update would leave less.
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&cs);
}

TEST(Tls, ValuesArePerThreadAndStartNull) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  // A null result can be a stored null or a failure, and only the last error tells them apart. A
  // successful read therefore has to clear the old error set here.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  int here = 0, there = 0;
  ASSERT_TRUE(TlsSetValue(index, &here));
  void* seen_in_thread = &here;
  std::thread([&] {
    seen_in_thread = TlsGetValue(index);
    TlsSetValue(index, &there);
  }).join();
  EXPECT_EQ(seen_in_thread, nullptr);
  // The thread stored &there under the same index, yet this thread's value is untouched.
  EXPECT_EQ(TlsGetValue(index), &here);
  EXPECT_TRUE(TlsFree(index));

  // A freed index is refused; a new index starts null again.
  EXPECT_FALSE(TlsFree(index));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsSetValue(index, &here));
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &here));
  // The index may or may not be the one just freed; in both cases no old value may show through.
  DWORD again = TlsAlloc();
  ASSERT_NE(again, TLS_OUT_OF_INDEXES);
  EXPECT_EQ(TlsGetValue(again), nullptr);
  TlsFree(again);
}

TEST(Ids, ThreadIdsDifferAndProcessIdIsGetpid) {
  DWORD main_id = GetCurrentThreadId();
  EXPECT_NE(main_id, 0u);
  EXPECT_EQ(GetCurrentThreadId(), main_id);
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, main_id);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

// The id is kept per thread after the first call; a forked child must not
// report the parent's copy.
TEST(Ids, ForkedChildHasItsOwnThreadId) {
  const DWORD parent = GetCurrentThreadId();
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // gettid asks the kernel, so it gives the true id to compare with the one GetCurrentThreadId
    // keeps.
    const DWORD ids[2] = {GetCurrentThreadId(), static_cast<DWORD>(gettid())};
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(write(pipe_fds[1], ids, sizeof ids) == sizeof ids ? 0 : 1);
  }
  // With the parent's write end closed, read sees end of file if the child dies before writing;
  // left open, it would block forever.
  close(pipe_fds[1]);
  DWORD ids[2] = {};
  EXPECT_EQ(read(pipe_fds[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Zero means a normal exit with code 0, so the child wrote both ids in full.
  EXPECT_EQ(status, 0);
  EXPECT_NE(ids[0], parent);
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(GetCurrentThreadId(), parent);
}

TEST(ProcessHeap, AllocatesZeroesAndFrees) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(GetProcessHeap(), heap);

  auto* zeroed = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 4096));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(zeroed[i], 0) << i;
  EXPECT_TRUE(HeapFree(heap, 0, zeroed));

  // Requests for zero bytes still give distinct blocks, and each has to be freed.
  void* empty1 = HeapAlloc(heap, 0, 0);
  void* empty2 = HeapAlloc(heap, 0, 0);
  ASSERT_NE(empty1, nullptr);
  EXPECT_NE(empty1, empty2);
  EXPECT_TRUE(HeapFree(heap, 0, empty1));
  EXPECT_TRUE(HeapFree(heap, 0, empty2));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));

  int not_a_heap = 0;
  EXPECT_EQ(HeapAlloc(&not_a_heap, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Null is accepted with the real heap but not here, so the heap handle counts even when there is
  // nothing to free.
  EXPECT_FALSE(HeapFree(&not_a_heap, 0, nullptr));
}

}  // namespace
