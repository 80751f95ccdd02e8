/* The system clock in Windows form, and the process's CPU times. */
#ifndef EMU_WIN32_SYSTIME_H
#define EMU_WIN32_SYSTIME_H

#include "emu/win32/files/fileattr.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A date and time of day in UTC: month 1-12, day of week 0 (Sunday) - 6. */
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

/* The current UTC time in 100-nanosecond units since 1601-01-01. */
void GetSystemTimeAsFileTime(LPFILETIME now);
/* The current UTC time broken down. */
void GetSystemTime(LPSYSTEMTIME now);
/* A UTC FILETIME in the local time zone (the offset in force at that
   time); FALSE with ERROR_INVALID_PARAMETER for a null argument. */
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
/* A FILETIME broken down (no zone change); FALSE with
   ERROR_INVALID_PARAMETER for a null argument or a time from the top bit
   up. */
BOOL FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME parts);
/* The pseudo handle (-1) that names the calling process. */
HANDLE GetCurrentProcess(void);
/* Times of the calling process (its pseudo handle): creation as a FILETIME
   of the clock, exit 0 while it runs, kernel and user CPU time in
   100-nanosecond units (from getrusage). Any other handle gives FALSE with
   ERROR_INVALID_HANDLE; a null out FALSE with ERROR_INVALID_PARAMETER. */
BOOL GetProcessTimes(HANDLE process, LPFILETIME creation, LPFILETIME exit, LPFILETIME kernel, LPFILETIME user);

#ifdef __cplusplus
}
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME");
#endif

#endif
