// The calendar and the zone conversions against Python's time, calendar
// and datetime modules, run once per batch of dates: UTC seconds as
// calendar.timegm, local seconds and their UTC fields as time.mktime and
// time.gmtime under three zones (summer-time changes of Berlin included),
// UTC values of any seconds as datetime.fromtimestamp, the pattern codes as
// time.strftime (departures named row by row), and the month names.
#include <stdlib.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/platform/tests/ptime_fixture.h"
#include "runtime/platform/tests/python_peer.h"

namespace {

// argv[1] names the batch; argv[2] holds its records, one per line, numbers
// separated by blanks. One output line per record (per zone of argv[3] for
// the zone batch, zone after zone).
const char kScript[] = R"PY(
import os, sys, time, calendar, datetime
kind = sys.argv[1]
rows = [list(map(int, l.split())) for l in sys.argv[2].splitlines() if l.strip()]
out = []
if kind == 'timegm':
    for y, mo, d, h, mi, s in rows:
        out.append(str(calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0))))
elif kind == 'zone':
  for zone in sys.argv[3].split():
    os.environ['TZ'] = zone
    time.tzset()
    for y, mo, d, h, mi, s in rows:
        local = int(time.mktime((y, mo, d, h, mi, s, 0, 0, -1)))
        g = time.gmtime(local)
        utc = calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0))
        l = time.localtime(utc)
        out.append(' '.join(map(str, [local] + list(g[:6]) + [utc] + list(l[:6]))))
elif kind == 'fromtimestamp':
    for (s,) in rows:
        t = datetime.datetime.fromtimestamp(s, datetime.timezone.utc)
        out.append(' '.join(map(str, [t.year, t.month, t.day, t.hour, t.minute, t.second])))
elif kind == 'strftime':
    forms = sys.argv[3].split('|')
    for y, mo, d, h, mi, s in rows:
        t = time.struct_time((y, mo, d, h, mi, s, 0, 1, 0))
        cells = []
        for f in forms:
            how, fmt = f.split(':', 1)
            text = time.strftime(fmt, t)
            if how == 'upper': text = text.upper()
            if how == 'nopad': text = str(int(text))
            if how == 'blank' and text[0] == '0': text = ' ' + text[1:]
            cells.append(text)
        out.append('|'.join(cells))
elif kind == 'months':
    for i in range(1, 13):
        out.append(calendar.month_name[i].upper() + ' ' + calendar.month_abbr[i].upper())
print('\n'.join(out))
)PY";

// The kind becomes argv[1], the records argv[2] and a non-empty extra argv[3]. Reading stops at
// the first empty line, so a record answered by an empty line would cut the batch short, which is
// why callers check the number of lines before they index. The script prints once at its very end,
// so an exception in it leaves no lines and a non-zero exit status. The checks are EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::vector<std::string> RunPeer(const std::string& kind, const std::string& records, const std::string& extra = "") {
  std::vector<std::string> args = {kind, records};
  if (!extra.empty()) args.push_back(extra);
  PythonPeer peer(kScript, args);
  EXPECT_TRUE(peer.started());
  std::vector<std::string> lines;
  for (std::string line = peer.Line(); !line.empty(); line = peer.Line()) lines.push_back(line);
  EXPECT_EQ(peer.Wait(), 0);
  return lines;
}

// Extraction ends at the first text that is not a number, without an error, so the caller has to
// check how many numbers came back.
std::vector<int64_t> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<int64_t> v;
  for (int64_t x; in >> x;) v.push_back(x);
  return v;
}

// Holds calendar numbers as people write them, the full year and the month from 1. Both struct tm
// and ptime count years from 1900 and months from 0, so Value() or the test itself shifts them.
struct Date {
  int year, month, day, hour, minute, second;
};

// Writes one line per date, such as "2024 3 31 2 30 0", in the order in which the script unpacks
// its rows. The tests also call it with a single date to name that date in a failure message.
std::string Records(const std::vector<Date>& dates) {
  std::string text;
  for (const Date& d : dates)
    text += std::to_string(d.year) + " " + std::to_string(d.month) + " " + std::to_string(d.day) + " " +
            std::to_string(d.hour) + " " + std::to_string(d.minute) + " " + std::to_string(d.second) + "\n";
  return text;
}

// Both years are included: 1970 to 2037 leaves 68 values for the remainder. The standard fixes the
// sequence of mt19937, so a seed gives the same dates on each run as long as the order of the
// draws below stays as it is.
std::vector<Date> RandomDates(std::mt19937& rng, int count, int first_year, int last_year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<Date> dates;
  for (int i = 0; i < count; ++i) {
    Date d;
    d.year = first_year + static_cast<int>(rng() % static_cast<unsigned>(last_year - first_year + 1));
    d.month = 1 + static_cast<int>(rng() % 12);
    // The condition counts as 1 when true, which gives February its 29th day in leap years. Day 30
    // of February is never drawn, so neither side has to carry an impossible date into the next
    // month.
    const int days = kDays[d.month - 1] + (d.month == 2 && ptime_is_leap(d.year));
    d.day = 1 + static_cast<int>(rng() % static_cast<unsigned>(days));
    d.hour = static_cast<int>(rng() % 24);
    d.minute = static_cast<int>(rng() % 60);
    d.second = static_cast<int>(rng() % 60);
    dates.push_back(d);
  }
  return dates;
}

// Undoes the offsets of ptime and leaves numbers unpadded, as Python's str() does, so that the
// result can be compared as text with the peer's six fields.
std::string Fields(const ptime& v) {
  return std::to_string(v.tm_year + 1900) + " " + std::to_string(v.tm_mon + 1) + " " + std::to_string(v.tm_mday) + " " +
         std::to_string(v.tm_hour) + " " + std::to_string(v.tm_min) + " " + std::to_string(v.tm_sec);
}

// Does not check its bounds: from + count must not pass the end of v. The zone test makes sure of
// 14 numbers before it takes 1 to 6 and 8 to 13.
std::string Join(const std::vector<int64_t>& v, size_t from, size_t count) {
  std::string s;
  for (size_t i = from; i < from + count; ++i) s += (i > from ? " " : "") + std::to_string(v[i]);
  return s;
}

using PtimePeer = FakeTime;

// The same dates go through both ways to UTC seconds, struct tm and a ptime that is not local. The
// test's zone plays no part in the expected value, since timegm reads its fields as UTC.
TEST_F(PtimePeer, UtcSecondsMatchCalendarTimegm) {
  std::mt19937 rng(2026);
  const std::vector<Date> dates = RandomDates(rng, 2000, 1970, 2037);
  const std::vector<std::string> lines = RunPeer("timegm", Records(dates));
  ASSERT_EQ(lines.size(), dates.size());
  for (size_t i = 0; i < dates.size(); ++i) {
    const Date& d = dates[i];
    struct tm t = {};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    const int64_t expected = std::stoll(lines[i]);
    ASSERT_EQ(ptime_tm_to_seconds_utc(&t), expected) << Records({d});
    const ptime utc = Value(d.year, d.month, d.day, d.hour, d.minute, d.second, 0);
    ASSERT_EQ(ptime_to_seconds(&utc), expected) << Records({d});
  }
}

// Reads the same fields once as local and once as UTC time. A peer line has 14 numbers: 0 is the
// local time in seconds, 1 to 6 its UTC fields, 7 the seconds of the fields read as UTC, and 8 to
// 13 the local fields of those.
TEST_F(PtimePeer, ZoneConversionsMatchMktimeGmtimeAndLocaltime) {
  std::mt19937 rng(77);
  // Times of the days summer time starts and ends in Berlin, an early hour
  // first so that a kept offset of the day would show in the later ones;
  // the skipped hour (02:30 in March) and the doubled one (02:30 in October)
  // included. The doubled hour is read as its first pass (summer time); glibc
  // guesses it from its previous call, which in this order is summer time on
  // the peer's side too. Then random dates, each with a second time of its
  // day.
  std::vector<Date> dates;
  for (Date day : {Date{2024, 3, 31, 0, 0, 0}, Date{2024, 10, 27, 0, 0, 0}, Date{1996, 3, 31, 0, 0, 0},
                   Date{1996, 10, 27, 0, 0, 0}, Date{2037, 3, 29, 0, 0, 0}, Date{2037, 10, 25, 0, 0, 0},
                   Date{2024, 3, 30, 0, 0, 0}, Date{2024, 4, 1, 0, 0, 0}}) {
    // Seconds of the day: 00:50:00, 01:59:59, 02:00:00, 02:30:00, 02:59:59, 03:00:00, 04:00:00 and
    // 23:59:59. They lie on both sides of the hour from 2 to 3 at which Berlin changes. Eight days
    // with eight times make 64 dates.
    for (int clock_time : {3000, 7199, 7200, 9000, 10799, 10800, 14400, 86399}) {
      day.hour = clock_time / 3600;
      day.minute = clock_time / 60 % 60;
      day.second = clock_time % 60;
      dates.push_back(day);
    }
  }
  // Starting in 1971 keeps the random dates clear of the first day of 1970, where a conversion
  // changes only the kind of a value and not its hours.
  for (const Date& d : RandomDates(rng, 400, 1971, 2037)) {
    dates.push_back(d);
    Date same_day = d;
    // Thirteen hours on, modulo 24, is never the same hour: 5 becomes 18 and 20 becomes 9. The
    // second time of a day is therefore sometimes the earlier one.
    same_day.hour = (d.hour + 13) % 24;
    dates.push_back(same_day);
  }
  // The order must be that of the string given to the peer, because its lines are found by the
  // zone's position: with 864 dates, Berlin's begin at index 864.
  const char* const zones[] = {"UTC", "Europe/Berlin", "Asia/Tokyo"};
  const std::vector<std::string> lines = RunPeer("zone", Records(dates), "UTC Europe/Berlin Asia/Tokyo");
  ASSERT_EQ(lines.size(), dates.size() * std::size(zones));
  for (size_t z = 0; z < std::size(zones); ++z) {
    const char* zone = zones[z];
    // Sets this process to the zone the peer used, and is undone at the end of the pass. The reset
    // after it drops what the time code kept while the previous zone was in force.
    PinnedTz pin(zone);
    ptime_reset_for_tests(0);
    int failures = 0;
    for (size_t i = 0; i < dates.size() && failures < 10; ++i) {
      const Date& d = dates[i];
      const std::vector<int64_t> peer = Numbers(lines[z * dates.size() + i]);
      ASSERT_EQ(peer.size(), 14u);
      const ptime local = Value(d.year, d.month, d.day, d.hour, d.minute, d.second, 1);
      const ptime utc = Value(d.year, d.month, d.day, d.hour, d.minute, d.second, 0);
      ptime converted;
      const std::string where = std::string(zone) + " " + Records({d});
      EXPECT_EQ(ptime_to_seconds(&local), peer[0]) << where;
      // ASSERT rather than EXPECT, because a refused conversion would leave nothing valid in
      // converted for the lines after it.
      ASSERT_EQ(ptime_to_utc(&local, &converted), 1) << where;
      EXPECT_EQ(Fields(converted), Join(peer, 1, 6)) << where;
      EXPECT_EQ(converted.tm_is_local, 0);
      EXPECT_EQ(ptime_to_seconds(&utc), peer[7]) << where;
      ASSERT_EQ(ptime_to_local(&utc, &converted), 1) << where;
      EXPECT_EQ(Fields(converted), Join(peer, 8, 6)) << where;
      EXPECT_EQ(converted.tm_is_local, 1);
      // Values of different kinds compare equal exactly when they are the same moment. Under UTC
      // that holds for each date, in Tokyo, nine hours ahead, for none.
      EXPECT_EQ(ptime_compare(&local, &utc) == 0, peer[0] == peer[7]) << where;
      // HasFailure covers the test so far, not just this date, so after the first mismatch each
      // further date counts too. The limit of ten keeps a broken conversion from flooding the log.
      failures += ::testing::Test::HasFailure() ? 1 : 0;
    }
  }
}

TEST_F(PtimePeer, UtcValuesOfAnySecondsMatchFromtimestamp) {
  std::mt19937_64 rng(5);
  const int64_t first = INT64_C(-62135596800), last = INT64_C(253402300799);  // years 1 to 9999
  // The fixed values sit at the limits of 32-bit signed and unsigned seconds, at both ends of the
  // range datetime can hold, and around the leap day of 2000: 951782399 is the last second of 28
  // February and 951868800 the first of 1 March.
  std::vector<int64_t> seconds = {0,
                                  -1,
                                  1,
                                  INT32_MAX,
                                  INT64_C(2147483648),
                                  INT32_MIN,
                                  INT64_C(-2147483649),
                                  INT64_C(4294967296),
                                  first,
                                  last,
                                  -86400,
                                  951868800,
                                  951782399};
  // The range spans 315537897600 seconds, more than 32 bits can count, hence the 64-bit generator.
  while (seconds.size() < 2000)
    seconds.push_back(first + static_cast<int64_t>(rng() % static_cast<uint64_t>(last - first + 1)));
  std::string records;
  for (int64_t s : seconds) records += std::to_string(s) + "\n";
  const std::vector<std::string> lines = RunPeer("fromtimestamp", records);
  ASSERT_EQ(lines.size(), seconds.size());
  for (size_t i = 0; i < seconds.size(); ++i) {
    ptime v;
    ptime_from_utc_seconds(&v, seconds[i]);
    ASSERT_EQ(Fields(v), lines[i]) << seconds[i];
  }
}

TEST_F(PtimePeer, PatternCodesAgainstStrftime) {
  // Each code with the strftime conversion that gives the same text; where
  // the two differ, the row names the difference and the peer's text is
  // changed accordingly.
  struct Row {
    // Written without its '%', which is put in front when the pattern is built.
    const char* code;
    const char* peer;  // how:format
    const char* difference;
  };
  const Row rows[] = {
      {"yyyy", "same:%Y", nullptr},
      {"yy", "same:%y", nullptr},
      {"Mmm", "same:%b", nullptr},
      {"Month", "same:%B", nullptr},
      {"mm", "same:%m", nullptr},
      {"dd", "same:%d", nullptr},
      {" d", "same:%e", nullptr},
      {"hh", "same:%H", nullptr},
      {"mi", "same:%M", nullptr},
      {"ss", "same:%S", nullptr},
      {"Hh", "same:%I", nullptr},
      {"PM", "same:%p", nullptr},
      {"MMM", "upper:%b", "the abbreviation in capitals"},
      {"MONTH", "upper:%B", "the full name in capitals"},
      {"m", "nopad:%m", "the month without a leading zero"},
      {"d", "nopad:%d", "the day without a leading zero"},
      {" m", "blank:%m", "the month with a blank for its leading zero"},
  };
  std::string forms;
  // The '|' separates the forms here and the cells in the peer's answer, so no format may contain
  // it. A ':' is harmless in a format, since the script splits only at the first one.
  for (const Row& r : rows) forms += (forms.empty() ? "" : "|") + std::string(r.peer);
  std::mt19937 rng(31);
  std::vector<Date> dates = RandomDates(rng, 300, 1970, 2037);
  // Midnight and noon are where a 12-hour clock is easily wrong: hour 0 must give 12 with AM, and
  // hour 12 must give 12 with PM.
  dates.push_back(Date{2026, 12, 10, 0, 5, 9});
  dates.push_back(Date{2026, 1, 1, 12, 0, 0});
  const std::vector<std::string> lines = RunPeer("strftime", Records(dates), forms);
  ASSERT_EQ(lines.size(), dates.size());
  for (size_t i = 0; i < dates.size(); ++i) {
    const Date& d = dates[i];
    std::vector<std::string> cells;
    std::stringstream in(lines[i]);
    // getline drops no blanks, so a cell such as " 4" for the blank-padded day arrives whole.
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), std::size(rows)) << lines[i];
    for (size_t r = 0; r < std::size(rows); ++r) {
      const std::string pattern8 = std::string("%") + rows[r].code;
      const std::u16string pattern(pattern8.begin(), pattern8.end());
      char16_t out[64];
      ptime_format_date_time(pattern.c_str(), d.year, d.month, d.day, 1, d.hour, d.minute, d.second, out, 64);
      const std::string text(out, out + std::char_traits<char16_t>::length(out));
      EXPECT_EQ(text, cells[r]) << rows[r].code << " (" << (rows[r].difference ? rows[r].difference : "same") << ") "
                                << Records({d});
    }
  }
}

TEST_F(PtimePeer, MonthNamesAndNumbersMatchCalendar) {
  const std::vector<std::string> lines = RunPeer("months", "");
  ASSERT_EQ(lines.size(), 12u);
  for (int month = 1; month <= 12; ++month) {
    const std::string& line = lines[month - 1];
    const std::string name = line.substr(0, line.find(' ')), abbrev = line.substr(line.find(' ') + 1);
    EXPECT_EQ(ptime_month_name(month), name);
    EXPECT_EQ(ptime_month_abbrev(month), abbrev);
    // The loop works on copies in lower case because ptime_month_number changes the text it is
    // given to capitals, and must find the month whatever the case was.
    for (std::string text : {name, abbrev}) {
      for (char& c : text) c = static_cast<char>(tolower(c));
      EXPECT_EQ(ptime_month_number(text.data()), month) << text;
    }
  }
}

}  // namespace
