// The system clock in Windows form and the process's CPU times, against
// the Linux clocks and getrusage.
#include <sys/resource.h>
#include <time.h>

#include <gtest/gtest.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/systime.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kEpoch1601 = 11644473600;  // seconds from 1601 to 1970

int64_t Ticks(const FILETIME& f) {
  return static_cast<int64_t>(static_cast<uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime);
}

int64_t RealTicks() {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (t.tv_sec + kEpoch1601) * kTicksPerSecond + t.tv_nsec / 100;
}

TEST(SystemTime, FileTimeAndBrokenDownTimeAgreeWithTheLinuxClock) {
  const int64_t before = RealTicks();
  FILETIME file_time;
  GetSystemTimeAsFileTime(&file_time);
  SYSTEMTIME broken;
  GetSystemTime(&broken);
  const int64_t after = RealTicks();
  EXPECT_GE(Ticks(file_time), before);
  EXPECT_LE(Ticks(file_time), after);

  // The broken-down time lies between the two readings, to the millisecond.
  struct tm parts = {};
  parts.tm_year = broken.wYear - 1900;
  parts.tm_mon = broken.wMonth - 1;
  parts.tm_mday = broken.wDay;
  parts.tm_hour = broken.wHour;
  parts.tm_min = broken.wMinute;
  parts.tm_sec = broken.wSecond;
  const int64_t seconds = timegm(&parts);
  EXPECT_EQ(parts.tm_wday, broken.wDayOfWeek);
  const int64_t ticks = (seconds + kEpoch1601) * kTicksPerSecond + broken.wMilliseconds * 10000;
  EXPECT_GE(ticks, before - before % 10000);
  EXPECT_LE(ticks, after);
  EXPECT_LT(broken.wMilliseconds, 1000);
}

TEST(ProcessTimes, OwnProcessCpuTimesFollowGetrusageAndGrow) {
  HANDLE self = GetCurrentProcess();
  FILETIME creation, exit, kernel, user;
  ASSERT_TRUE(GetProcessTimes(self, &creation, &exit, &kernel, &user));
  EXPECT_EQ(Ticks(exit), 0);
  // Created before now, and not before this test program could have started.
  const int64_t now = RealTicks();
  EXPECT_LE(Ticks(creation), now);
  EXPECT_GT(Ticks(creation), now - 3600 * kTicksPerSecond);

  // Burn about 20 ms of CPU: the user time grows, and it stays within what
  // getrusage says before and after.
  struct rusage usage;
  const int64_t user_before = Ticks(user);
  volatile uint64_t sink = 0;
  struct timespec start, t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  do {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<uint64_t>(i) * 7;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  } while ((t.tv_sec - start.tv_sec) * 1000000000 + (t.tv_nsec - start.tv_nsec) < 20000000);
  ASSERT_TRUE(GetProcessTimes(self, &creation, &exit, &kernel, &user));
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_GT(Ticks(user), user_before);
  EXPECT_LE(Ticks(user), (usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec) * 10);
  EXPECT_LE(Ticks(kernel), (usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec) * 10);
}

TEST(ProcessTimes, OtherHandlesAndMissingOutsAreRefused) {
  FILETIME a, b, c, d;
  SetLastError(0);
  EXPECT_FALSE(GetProcessTimes(nullptr, &a, &b, &c, &d));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetProcessTimes(GetCurrentProcess(), &a, nullptr, &c, &d));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
