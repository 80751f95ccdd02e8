// Mutexes: ownership between threads, names and their lock files, and a
// named mutex between processes (a child is this program run again for a
// hidden MutexChild case).
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/self_child.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// A wait on another thread, as a thread of another owner would try.
DWORD WaitElsewhere(HANDLE h, DWORD milliseconds, bool release = true) {
  DWORD result = WAIT_FAILED;
  std::thread([&] {
    result = WaitForSingleObject(h, milliseconds);
    if (release && (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)) ReleaseMutex(h);
  }).join();
  return result;
}

// Each test has a runtime folder of its own, so names never meet those of
// another test running at the same time.
class Mutex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.mkdir("run"));
    ASSERT_EQ(chmod((dir_ / "run").c_str(), 0700), 0);
    runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (dir_ / "run").c_str());
  }
  std::string Folder() const { return dir_ / "run/qevparts-objects"; }

  TempDir dir_;
  std::unique_ptr<ScopedEnv> runtime_;
};

TEST_F(Mutex, OwnerWaitsAgainAndReleasesEachWait) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "the owner takes it again";
  EXPECT_EQ(WaitElsewhere(m, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitElsewhere(m, 0), WAIT_TIMEOUT) << "one wait is still held";
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(WaitElsewhere(m, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(m));
}

TEST_F(Mutex, OnlyTheOwnerReleasesAndAWaiterGetsItThen) {
  HANDLE m = CreateMutexA(nullptr, FALSE, "handover");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  BOOL released_elsewhere = TRUE;
  DWORD error = 0;
  std::thread([&] {
    released_elsewhere = ReleaseMutex(m);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released_elsewhere);
  EXPECT_EQ(error, ERROR_NOT_OWNER);
  std::atomic<DWORD> waited{WAIT_FAILED};
  std::thread waiter([&] {
    waited = WaitForSingleObject(m, INFINITE);
    ReleaseMutex(m);
  });
  EXPECT_TRUE(ReleaseMutex(m));
  waiter.join();
  EXPECT_EQ(waited.load(), WAIT_OBJECT_0);
  CloseHandle(m);
}

TEST_F(Mutex, ANameLeadsToOneMutexWhileAHandleIsOpen) {
  HANDLE first = CreateMutexW(nullptr, TRUE, u"shared \u00e9");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexW(nullptr, FALSE, u"Local\\shared \u00e9");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, u"shared \u00e9");
  ASSERT_NE(opened, nullptr);
  {
    // The narrow form reads its name in the ANSI code page.
    ScopedEnv acp("EMU_ACP", "1252");
    HANDLE narrow = OpenMutexA(SYNCHRONIZE, FALSE, "shared \xE9");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(WaitElsewhere(narrow, 0), WAIT_TIMEOUT);
    CloseHandle(narrow);
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(WaitElsewhere(second, 0), WAIT_TIMEOUT) << "owned through the first handle";
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_TRUE(ReleaseMutex(first));
  EXPECT_EQ(WaitElsewhere(opened, 0), WAIT_OBJECT_0);
  HANDLE global = CreateMutexW(nullptr, FALSE, u"Global\\shared \u00e9");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the global namespace is another";
  for (HANDLE h : {first, second, opened, global}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"shared \u00e9"), nullptr) << "gone with its last handle";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Mutex, NamesAndFoldersThatAreRefused) {
  const struct {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"a\\b", ERROR_PATH_NOT_FOUND},
      {u"Local\\", ERROR_PATH_NOT_FOUND},
      {u"\xD800x", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  const std::u16string longest(MAX_PATH, u'x');
  HANDLE h = CreateMutexW(nullptr, FALSE, longest.c_str());
  EXPECT_NE(h, nullptr) << "a long name is kept under a hash";
  CloseHandle(h);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, (longest + u"x").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A folder others may enter could hand us their locks.
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"open folder"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Mutex, ANamedMutexExcludesAnotherProcess) {
  HANDLE m = CreateMutexW(nullptr, TRUE, u"between processes");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(RunSelfChild("MutexChild.DISABLED_Take", {"EMU_MUTEX_TEST_EXPECT=timeout"}), 0);
  ASSERT_TRUE(ReleaseMutex(m));
  // The child takes it and ends without releasing it: the next owner is
  // told it was abandoned.
  EXPECT_EQ(RunSelfChild("MutexChild.DISABLED_Take", {"EMU_MUTEX_TEST_EXPECT=taken"}), 0);
  EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "released properly this time";
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST_F(Mutex, AWaitingProcessGetsTheMutexWhenItIsReleased) {
  HANDLE m = CreateMutexW(nullptr, TRUE, u"waited for");
  ASSERT_NE(m, nullptr);
  const pid_t child = StartSelfChild("MutexChild.DISABLED_Take", {"EMU_MUTEX_TEST_EXPECT=waited"});
  // The child waits for up to 20 s; give it a moment to start waiting.
  usleep(100 * 1000);
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(ChildStatus(child), 0);
  CloseHandle(m);
}

// Hidden: run only as a child of the tests above.
TEST(MutexChild, DISABLED_Take) {
  const std::string expect = getenv("EMU_MUTEX_TEST_EXPECT");
  HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, expect == "waited" ? u"waited for" : u"between processes");
  ASSERT_NE(m, nullptr) << GetLastError();
  const DWORD wanted = expect == "timeout" ? WAIT_TIMEOUT : WAIT_OBJECT_0;
  EXPECT_EQ(WaitForSingleObject(m, expect == "timeout" ? 30 : expect == "taken" ? 0 : 20000), wanted) << expect;
  // The process ends without releasing or closing.
}

TEST(Event, TheNarrowFormMakesAnEventToo) {
  HANDLE e = CreateEventA(nullptr, TRUE, TRUE, "named \xE9");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  CloseHandle(e);
}

}  // namespace
