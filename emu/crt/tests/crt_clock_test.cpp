// The C runtime's time, mktime, gmtime, localtime, ctime and clock, against
// glibc's calendar under a pinned TZ, and the runtime's own limits named
// as departures from glibc: nothing before 1970 or after the year 3000, the
// day of ctime always two digits, clock as wall time.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_time.h"
#include "tests/support/scoped_env.h"

namespace {

// TZ for one test, read again by glibc on entry and on exit.
class PinnedZone {
 public:
  explicit PinnedZone(const char* zone) : env_("TZ", zone) { tzset(); }
  ~PinnedZone() { tzset(); }

 private:
  ScopedEnv env_;
};

struct tm Fields(int year, int month, int day, int hour, int minute, int second, int isdst = -1) {
  struct tm f = {};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = isdst;
  return f;
}

void ExpectSameFields(const struct tm& a, const struct tm& b, int64_t t) {
  EXPECT_EQ(a.tm_year, b.tm_year) << t;
  EXPECT_EQ(a.tm_mon, b.tm_mon) << t;
  EXPECT_EQ(a.tm_mday, b.tm_mday) << t;
  EXPECT_EQ(a.tm_hour, b.tm_hour) << t;
  EXPECT_EQ(a.tm_min, b.tm_min) << t;
  EXPECT_EQ(a.tm_sec, b.tm_sec) << t;
  EXPECT_EQ(a.tm_wday, b.tm_wday) << t;
  EXPECT_EQ(a.tm_yday, b.tm_yday) << t;
  EXPECT_EQ(a.tm_isdst, b.tm_isdst) << t;
}

TEST(CrtClock, BrokenDownTimesMatchGlibcInEachZone) {
  std::mt19937_64 rng(11);
  for (const char* zone : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/New_York"}) {
    PinnedZone pin(zone);
    for (int i = 0; i < 500; ++i) {
      const int64_t t = static_cast<int64_t>(rng() % static_cast<uint64_t>(CRT_MAX_TIME64 + 1));
      const time_t glibc_t = static_cast<time_t>(t);
      struct tm peer;
      gmtime_r(&glibc_t, &peer);
      ExpectSameFields(*crt_gmtime(&t), peer, t);
      localtime_r(&glibc_t, &peer);
      ExpectSameFields(*crt_localtime(&t), peer, t);
      // mktime takes the local fields back to the same second.
      struct tm fields = peer;
      fields.tm_isdst = -1;
      struct tm glibc_fields = fields;
      const time_t back = mktime(&glibc_fields);
      if (back >= 0) {
        EXPECT_EQ(crt_mktime(&fields), static_cast<int64_t>(back)) << zone << " " << t;
      }
    }
  }
}

TEST(CrtClock, RangeEndsAndRefusals) {
  PinnedZone pin("UTC");
  struct Case {
    int64_t t;
    bool given;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {0, true, 1970, 1, 1, 0, 0, 0},
      {CRT_MAX_TIME64, true, 3000, 12, 31, 23, 59, 59},
      {INT64_C(2147483648), true, 2038, 1, 19, 3, 14, 8},
      {-1, false, 0, 0, 0, 0, 0, 0},
      {CRT_MAX_TIME64 + 1, false, 0, 0, 0, 0, 0, 0},
      {INT64_MIN, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (struct tm* (*convert)(const int64_t*) : {crt_gmtime, crt_localtime}) {
      errno = 0;
      const struct tm* f = convert(&c.t);
      if (!c.given) {
        EXPECT_EQ(f, nullptr) << c.t;
        EXPECT_EQ(errno, CRT_EINVAL) << c.t;
        continue;
      }
      ASSERT_NE(f, nullptr) << c.t;
      EXPECT_EQ(f->tm_year + 1900, c.year);
      EXPECT_EQ(f->tm_mon + 1, c.month);
      EXPECT_EQ(f->tm_mday, c.day);
      EXPECT_EQ(f->tm_hour * 3600 + f->tm_min * 60 + f->tm_sec, c.hour * 3600 + c.minute * 60 + c.second);
    }
  }
  EXPECT_EQ(crt_gmtime(nullptr), nullptr);
  EXPECT_EQ(crt_ctime(nullptr), nullptr);
}

TEST(CrtClock, MktimeRefusesTimesOutsideTheRangeAndLeavesTheFields) {
  struct Case {
    const char* zone;
    struct tm fields;
    int64_t result;
  };
  const Case cases[] = {
      // The first second is midnight UTC: an hour earlier in Berlin's fields.
      {"Europe/Berlin", Fields(1970, 1, 1, 1, 0, 0), 0},
      {"Europe/Berlin", Fields(1970, 1, 1, 0, 59, 59), -1},
      // West of Greenwich the first second falls on 1969-12-31.
      {"America/New_York", Fields(1969, 12, 31, 19, 0, 0), 0},
      {"UTC", Fields(1969, 12, 31, 23, 59, 59), -1},
      {"UTC", Fields(3000, 12, 31, 23, 59, 59), CRT_MAX_TIME64},
      {"UTC", Fields(3001, 1, 1, 0, 0, 0), -1},
  };
  for (const Case& c : cases) {
    PinnedZone pin(c.zone);
    struct tm fields = c.fields;
    errno = 0;
    EXPECT_EQ(crt_mktime(&fields), c.result) << c.zone << " " << c.fields.tm_year;
    if (c.result == -1) {
      EXPECT_EQ(errno, CRT_EINVAL);
      EXPECT_EQ(memcmp(&fields, &c.fields, sizeof fields), 0) << "fields changed on a refusal";
    }
  }
  errno = 0;
  EXPECT_EQ(crt_mktime(nullptr), -1);
  EXPECT_EQ(errno, CRT_EINVAL);
}

TEST(CrtClock, MktimeNormalisesAndFollowsTzAndSummerTime) {
  PinnedZone berlin("Europe/Berlin");
  // 2024-03-31 is the first summer day: 13 months and 61 minutes carry over.
  struct tm f = Fields(2023, 15, 31, 11, 61, 0);
  EXPECT_EQ(crt_mktime(&f), INT64_C(1711879260));  // 2024-03-31 10:01 UTC
  EXPECT_EQ(f.tm_year, 124);
  EXPECT_EQ(f.tm_mon, 2);
  EXPECT_EQ(f.tm_hour, 12);
  EXPECT_EQ(f.tm_min, 1);
  EXPECT_EQ(f.tm_isdst, 1);
  EXPECT_EQ(f.tm_wday, 0);
  EXPECT_EQ(f.tm_yday, 90);
  // A winter time read as summer time is an hour earlier.
  struct tm winter = Fields(2024, 1, 15, 12, 0, 0, 0), as_summer = Fields(2024, 1, 15, 12, 0, 0, 1);
  EXPECT_EQ(crt_mktime(&winter) - crt_mktime(&as_summer), 3600);

  // The doubled hour at the end of summer time reads as its first pass, in
  // summer time, even right after a standard time of the same night.
  for (int hour_minute : {330, 230, 230}) {
    struct tm doubled = Fields(2024, 10, 27, hour_minute / 100, hour_minute % 100, 0);
    const int64_t t = crt_mktime(&doubled);
    if (hour_minute == 330) {
      EXPECT_EQ(t, INT64_C(1729996200));  // 02:30 UTC
      continue;
    }
    EXPECT_EQ(t, INT64_C(1729989000));  // 00:30 UTC
    EXPECT_EQ(doubled.tm_isdst, 1);
    EXPECT_EQ(doubled.tm_hour, 2);
  }

  // The same fields in another zone, set after the first calls.
  struct tm noon = Fields(2024, 1, 15, 12, 0, 0);
  const int64_t in_berlin = crt_mktime(&noon);
  {
    PinnedZone tokyo("Asia/Tokyo");
    noon = Fields(2024, 1, 15, 12, 0, 0);
    EXPECT_EQ(in_berlin - crt_mktime(&noon), 8 * 3600);
    const int64_t t = 0;
    EXPECT_EQ(crt_localtime(&t)->tm_hour, 9);
  }
}

TEST(CrtClock, CtimeHasTwoDigitDaysAndFollowsTheZone) {
  struct Case {
    const char* zone;
    int64_t t;
    const char* text;
  };
  const Case cases[] = {
      {"UTC", 0, "Thu Jan 01 00:00:00 1970\n"},
      {"America/New_York", 0, "Wed Dec 31 19:00:00 1969\n"},
      {"Asia/Tokyo", 315623035, "Wed Jan 02 10:03:55 1980\n"},
      {"UTC", CRT_MAX_TIME64, "Wed Dec 31 23:59:59 3000\n"},
  };
  for (const Case& c : cases) {
    PinnedZone pin(c.zone);
    const char* text = crt_ctime(&c.t);
    ASSERT_NE(text, nullptr) << c.zone;
    EXPECT_STREQ(text, c.text);
  }
  const int64_t before = -1;
  EXPECT_EQ(crt_ctime(&before), nullptr);
}

TEST(CrtClock, TimeAndClock) {
  int64_t stored = 0;
  const int64_t before = static_cast<int64_t>(time(nullptr));
  const int64_t now = crt_time(&stored);
  EXPECT_EQ(stored, now);
  EXPECT_GE(now, before);
  EXPECT_LE(now, _time64(nullptr));
  // The clock counts wall milliseconds: a 20 ms sleep uses no CPU but counts.
  const int32_t start = crt_clock();
  EXPECT_GE(start, 0);
  struct timespec pause = {0, 20000000};
  nanosleep(&pause, nullptr);
  EXPECT_GE(crt_clock() - start, 20);
}

}  // namespace
