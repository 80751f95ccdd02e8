// The system clock as FILETIME and SYSTEMTIME, and the process's CPU times.
#include "emu/win32/files/systime.h"

#include <stdio.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/lasterror.h"

namespace {

// The clock's time when the process started: its age from /proc (ticks
// since boot) taken from the boot-relative clock now, so no second source
// of wall time is needed. 0 when /proc cannot be read.
uint64_t creation_filetime() {
  FILE* f = fopen("/proc/self/stat", "r");
  if (f == nullptr) return 0;
  char text[1024];
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = '\0';
  // The command name may hold blanks and parentheses: fields count from
  // the last ')'. The start time is field 22, the 20th after it.
  char* p = nullptr;
  for (char* c = text; *c != '\0'; ++c)
    if (*c == ')') p = c;
  if (p == nullptr) return 0;
  unsigned long long start_ticks = 0;
  int field = 2;
  for (char* c = p + 1; *c != '\0' && field < 22; ++c) {
    if (*c == ' ') {
      ++field;
      if (field == 22) sscanf(c + 1, "%llu", &start_ticks);
    }
  }
  const long hz = sysconf(_SC_CLK_TCK);
  struct timespec boot_age, real;
  clock_gettime(CLOCK_BOOTTIME, &boot_age);
  clock_gettime(CLOCK_REALTIME, &real);
  const int64_t age_ns = static_cast<int64_t>(boot_age.tv_sec) * 1000000000 + boot_age.tv_nsec -
                         static_cast<int64_t>(start_ticks) * (1000000000 / (hz > 0 ? hz : 100));
  const int64_t real_ns = static_cast<int64_t>(real.tv_sec) * 1000000000 + real.tv_nsec - age_ns;
  const struct timespec start = {static_cast<time_t>(real_ns / 1000000000),
                                 static_cast<decltype(start.tv_nsec)>(real_ns % 1000000000)};
  return emu_filetime_of(&start);
}

uint64_t ticks_of(const struct timeval& t) {
  return static_cast<uint64_t>(t.tv_sec) * 10000000 + static_cast<uint64_t>(t.tv_usec) * 10;
}

}  // namespace

extern "C" void GetSystemTimeAsFileTime(LPFILETIME now) {
  if (now == nullptr) return;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  emu_filetime_put(emu_filetime_of(&t), now);
}

// The clock's FILETIME broken down as every FILETIME is.
extern "C" void GetSystemTime(LPSYSTEMTIME now) {
  if (now == nullptr) return;
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  FileTimeToSystemTime(&t, now);
}

extern "C" HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

extern "C" BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel,
                                LPFILETIME user) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (creation == nullptr || exit == nullptr || kernel == nullptr || user == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  emu_filetime_put(creation_filetime(), creation);
  emu_filetime_put(0, exit);
  emu_filetime_put(ticks_of(usage.ru_stime), kernel);
  emu_filetime_put(ticks_of(usage.ru_utime), user);
  return TRUE;
}
