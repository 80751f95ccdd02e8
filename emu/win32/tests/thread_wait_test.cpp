// Threads (CreateThread, ExitThread, TerminateThread, their exit codes),
// OpenProcess, and waits on several processes, threads and events at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "emu/win32/win32.h"

namespace {

// Starts "sh -c script"; the child's process handle (its thread handle is
// closed) and its id.
HANDLE StartShell(const std::string& script, DWORD* pid = nullptr) {
  // The double quotes make the script one argument of sh, so the script itself must not hold any.
  // The line is a std::string because CreateProcessA wants a buffer it may write to.
  std::string line = "sh -c \"" + script + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  if (pid != nullptr) *pid = pi.dwProcessId;
  return pi.hProcess;
}

// A pipe whose read end a thread blocks on until the write end closes.
struct Gate {
  int fds[2] = {-1, -1};
  Gate() { EXPECT_EQ(pipe(fds), 0); }
  ~Gate() {
    // Opening the gate first lets a thread still blocked in read come to its end before the read
    // end is closed.
    open_gate();
    if (fds[0] >= 0) close(fds[0]);
  }
  void open_gate() {
    if (fds[1] >= 0) close(fds[1]);
    // The -1 makes a second call harmless, so a test may open the gate early and leave the
    // destructor to run as usual.
    fds[1] = -1;
  }
};

DWORD BlockOnGate(LPVOID argument) {
  char byte;
  while (read(static_cast<Gate*>(argument)->fds[0], &byte, 1) > 0) {
  }
  // A code of its own, so that a normal end can be told from a termination.
  return 7;
}

// Reads the descriptor given as the argument to its end, then closes it.
DWORD DrainAndClose(LPVOID argument) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(argument));
  char byte;
  while (read(fd, &byte, 1) > 0) {
  }
  // The thread owns this descriptor, so whoever starts it must not close that end as well.
  close(fd);
  return 7;
}

// The number travels in the pointer itself; nothing is ever read through it.
DWORD ReturnArgument(LPVOID argument) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(argument)); }

DWORD ExitWithArgument(LPVOID argument) {
  ExitThread(static_cast<DWORD>(reinterpret_cast<uintptr_t>(argument)));
  // The exit code must come from ExitThread: were it to return, the test would see 0 instead of
  // the argument.
  return 0;  // not reached
}

DWORD ReportOwnId(LPVOID argument) {
  *static_cast<DWORD*>(argument) = GetCurrentThreadId();
  return 0;
}

TEST(Thread, ExitCodesFromReturnExitThreadAndTermination) {
  DWORD seen = 0, id = 0;
  HANDLE own = CreateThread(nullptr, 0, ReportOwnId, &seen, 0, &id);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(WaitForSingleObject(own, INFINITE), WAIT_OBJECT_0);
  // The wait makes this read sound: the thread wrote its id to seen before it ended.
  EXPECT_EQ(seen, id);
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(own);

  struct Case {
    LPTHREAD_START_ROUTINE start;
    // 0xFFFFFFFE checks that a code with the top bit set comes back whole, and STILL_ACTIVE + 1 is
    // 260, one past the value that means a running thread.
    uintptr_t argument;
  } cases[] = {{ReturnArgument, 42}, {ExitWithArgument, 0xFFFFFFFE}, {ReturnArgument, STILL_ACTIVE + 1}};
  for (const Case& c : cases) {
    HANDLE h = CreateThread(nullptr, 0, c.start, reinterpret_cast<LPVOID>(c.argument), 0, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, static_cast<DWORD>(c.argument));
    // A thread that has ended can no longer be terminated.
    EXPECT_FALSE(TerminateThread(h, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(h));
  }

  Gate gate;
  HANDLE blocked = CreateThread(nullptr, 0, BlockOnGate, &gate, 0, nullptr);
  ASSERT_NE(blocked, nullptr);
  DWORD code = 0;
  // The gate is still shut, so the short wait must run out, and the exit code then reads
  // STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(blocked, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(GetExitCodeThread(blocked, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateThread(blocked, static_cast<DWORD>(-1)));
  EXPECT_EQ(WaitForSingleObject(blocked, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(blocked, &code));
  EXPECT_EQ(code, 0xFFFFFFFFu);
  CloseHandle(blocked);
}

TEST(Thread, RefusalsAndAHandleClosedBeforeTheThreadEnds) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnArgument, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  EXPECT_FALSE(TerminateThread(event, 1));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  CloseHandle(event);
  // The thread keeps its object alive after its only handle is gone (the
  // leak check sees the object freed once it ends).
  // The thread owns its end of the pipe: it may start only after the test
  // has returned.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  HANDLE h =
      CreateThread(nullptr, 0, DrainAndClose, reinterpret_cast<LPVOID>(static_cast<intptr_t>(fds[0])), 0, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(CloseHandle(h));
  // Closing the write end is what ends the thread's read loop. The read end is left to the thread.
  close(fds[1]);
}

TEST(Thread, TheThreadHandleOfAChildAnswersItsExitCode) {
  std::string line = "sh -c \"exit 5\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The child's thread handle is signalled when the child ends and gives the same exit code as the
  // process would.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(pi.hThread, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(WaitMultiple, LowestSignalledIndexAndAutoResetTakenOnce) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {manual, automatic};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(automatic));
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);  // taken by the wait
  EXPECT_TRUE(SetEvent(automatic));
  EXPECT_TRUE(SetEvent(manual));
  // Both events are set and the lower index wins. The automatic one is not taken by this wait or
  // the next, so it is still set when the manual one is reset, and index 1 comes back then.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // manual stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  // The wait before took the automatic event, so nothing is left for this one.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  // Set from another thread while the wait blocks.
  std::thread setter([&] { SetEvent(automatic); });
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  setter.join();
  CloseHandle(manual);
  CloseHandle(automatic);
}

TEST(WaitMultiple, ProcessesThreadsAndEventsTogether) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, BlockOnGate, &gate, 0, nullptr);
  // exec puts sleep in the place of the shell, so terminating this process ends the sleep itself
  // and leaves no child of the shell running.
  HANDLE slow = StartShell("exec sleep 30");  // ends when killed
  HANDLE quick = StartShell("exit 4");
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(thread && slow && quick && event);
  HANDLE all[] = {event, thread, slow, quick};
  // Only the quick shell can end here: the event is never set, the gate is shut and the other
  // shell sleeps, so the answer is index 3.
  EXPECT_EQ(WaitForMultipleObjects(4, all, FALSE, INFINITE), WAIT_OBJECT_0 + 3);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(quick, &code));
  EXPECT_EQ(code, 4u);
  gate.open_gate();
  // A count of 3 leaves out the quick shell. It has ended and stays signalled, so it could satisfy
  // the wait before the thread has finished.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(TerminateProcess(slow, 33));
  // The ended thread stays signalled too, at a lower index than the slow shell, so the last wait
  // needs an array without it.
  HANDLE rest[] = {event, slow};
  EXPECT_EQ(WaitForMultipleObjects(2, rest, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_TRUE(GetExitCodeProcess(slow, &code));
  EXPECT_EQ(code, 33u);
  for (HANDLE h : all) CloseHandle(h);
}

TEST(WaitMultiple, Refusals) {
  std::vector<HANDLE> events;
  // All of them are set from the start, so a refused wait below cannot be put down to nothing
  // being signalled.
  for (int i = 0; i < 65; ++i) events.push_back(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  // 64 is the most handles one wait takes; the first row below goes one over.
  EXPECT_EQ(WaitForMultipleObjects(64, events.data(), FALSE, 0), WAIT_OBJECT_0);
  struct Case {
    DWORD count;
    const HANDLE* handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {65, events.data(), FALSE, ERROR_INVALID_PARAMETER},
      {0, events.data(), FALSE, ERROR_INVALID_PARAMETER},
      {1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {2, events.data(), TRUE, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.count;
    EXPECT_EQ(GetLastError(), c.error) << c.count;
  }
  HANDLE closed = events.back();
  CloseHandle(closed);
  HANDLE file = GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE bad : {closed, static_cast<HANDLE>(nullptr), file}) {
    // The first handle is set and would satisfy the wait alone, so the failure shows that every
    // handle is checked before an answer is given.
    HANDLE pair[] = {events[0], bad};
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  }
  // The last handle was closed above and must not be closed a second time by the loop.
  events.pop_back();
  for (HANDLE h : events) CloseHandle(h);
}

TEST(OpenProcess, SharesTheExitCodeOfOurChild) {
  DWORD pid = 0;
  HANDLE started = StartShell("exec sleep 30", &pid);  // ends when terminated, whatever stdin is
  ASSERT_NE(started, nullptr);
  HANDLE opened = OpenProcess(0x1F0001u, FALSE, pid);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, started);
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_TIMEOUT);
  // From here on the terminate, the wait and the exit code all go through the opened handle alone.
  CloseHandle(started);  // the opened handle keeps the child's object
  EXPECT_TRUE(TerminateProcess(opened, 12));
  EXPECT_EQ(WaitForSingleObject(opened, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(code, 12u);
  CloseHandle(opened);
  // Reaped and gone: the id names no process now.
  EXPECT_EQ(OpenProcess(0x1F0001u, FALSE, pid), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(OpenProcess, AProcessThatIsNoChildOfOurs) {
  HANDLE self = OpenProcess(0x1F0001u, FALSE, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  HANDLE one[] = {self};
  EXPECT_EQ(WaitForMultipleObjects(1, one, FALSE, 10), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(self, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  CloseHandle(self);
  // A grandchild: the shell prints its pid, then the test ends it through an
  // opened handle and sees it end.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
  // The sleep's output goes to /dev/null so that it does not hold the pipe open; otherwise the
  // read loop below would last the full 30 seconds. The shell prints the id and ends at once.
  std::string line = "sh -c \"sleep 30 </dev/null >/dev/null 2>&1 & echo $!\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  // This process's own copy of the write end must go too, or the read loop would never meet the
  // end of the pipe.
  CloseHandle(write_end);
  std::string text;
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(read_end);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  // stoul stops at the newline echo adds, so "1234\n" gives 1234.
  const DWORD grandchild = static_cast<DWORD>(std::stoul(text));
  HANDLE other = OpenProcess(0x1F0001u, FALSE, grandchild);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(other, 3));
  // The wait has a limit of five seconds, so a missed end fails the test and does not hang it.
  EXPECT_EQ(WaitForSingleObject(other, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(other, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(other);
  // Process id 0 is refused in the same way as an id that names no process.
  EXPECT_EQ(OpenProcess(0x1F0001u, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
