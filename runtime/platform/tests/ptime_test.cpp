// The clock and calendar: formatting by pattern and its bounds, month names
// and numbers, packed dates, sleeps and delays, time values and their
// conversions, and the timing messages, on a test's own clock.
#include <limits.h>
#include <string.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/platform/tests/ptime_fixture.h"
#include "tests/support/message_capture.h"

namespace {

// Keeps just the low byte of a unit, which is enough for the ASCII these tests expect. It reads up
// to the terminator, so a text without one would be overrun.
std::string Narrow(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

// Widens char by char without decoding, so it suits ASCII patterns only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

using PtimeFormat = FakeTime;

// Each row is formatted into a buffer filled with a marker, so that the test sees both the text
// and whether anything was written behind the given size.
TEST_F(PtimeFormat, CodesPiecesAndCuts) {
  const std::string standard = "%dd-%Mmm-%yy %Hh:%mi:%ss %PM";
  struct Case {
    std::string pattern;
    // The size counts units including the terminator. The month is counted from 1 here, unlike in
    // ptime.
    int year, month, day, with_time, hour, minute, second, size;
    std::string text;
  };
  // The longest row shows where a pattern is cut: "%yyyy" and 73 dashes make 78 units, so only
  // "%d" of the following "%dd" fits into 80 and day 9 comes out as "9", not "09". In the cut at
  // size 12, eleven units of text remain. Ten "%dd" give sixteen digits with time (eight pieces),
  // and six give eight digits without it (four pieces).
  const Case cases[] = {
      {standard, 2026, 12, 10, 1, 7, 5, 9, 64, "10-Dec-26 07:05:09 AM"},
      {standard, 2026, 12, 10, 1, 0, 5, 9, 64, "10-Dec-26 12:05:09 AM"},
      {standard, 2026, 12, 10, 1, 13, 0, 0, 64, "10-Dec-26 01:00:00 PM"},
      {standard, 2026, 12, 10, 1, 12, 0, 0, 64, "10-Dec-26 12:00:00 PM"},
      // Without time only four pieces count and time codes give nothing.
      {standard, 2026, 12, 10, 0, 7, 5, 9, 64, "10-Dec-26 "},
      {"%Month", 2026, 12, 10, 0, 0, 0, 0, 64, "December"},
      {"%MONTH %MMM %m/%d", 2026, 3, 4, 0, 0, 0, 0, 64, "MARCH MAR 3/4"},
      {"%yyyy/%mm/%dd %hh:%mi:%ss", 2026, 3, 4, 1, 9, 8, 7, 64, "2026/03/04 09:08:07"},
      {"%yyyy-%yy", 2005, 1, 1, 0, 0, 0, 0, 64, "2005-05"},
      {"[% d][% m]", 2026, 3, 4, 0, 0, 0, 0, 64, " 4][ 3]"},
      {"% d% m", 2026, 11, 14, 0, 0, 0, 0, 64, "1411"},
      // "mi" without time is "m" followed by an 'i'.
      {"%mi", 2026, 3, 4, 0, 0, 0, 0, 64, "3i"},
      // Text before the first '%' is a piece with an unknown code.
      {"Date %dd", 2026, 3, 4, 0, 0, 0, 0, 64, "04"},
      {"%xx-%dd", 2026, 3, 4, 0, 0, 0, 0, 64, "04"},
      {"%%%dd%%", 2026, 3, 4, 0, 0, 0, 0, 64, "04"},
      {"%MMM %Month", 2026, 13, 4, 0, 0, 0, 0, 64, "??? ???"},
      // Cuts: size - 1 units and the terminator.
      {"%yyyy", 2026, 1, 1, 0, 0, 0, 0, 4, "202"},
      {"%yyyy", 2026, 1, 1, 0, 0, 0, 0, 1, ""},
      {standard, 2026, 12, 10, 1, 7, 5, 9, 12, "10-Dec-26 0"},
      // At most eight pieces with time.
      {"%dd%dd%dd%dd%dd%dd%dd%dd%dd%dd", 2026, 1, 9, 1, 0, 0, 0, 64, "0909090909090909"},
      {"%dd%dd%dd%dd%dd%dd", 2026, 1, 9, 0, 0, 0, 0, 64, "09090909"},
      // Only the first 80 units of a pattern count.
      {"%yyyy" + std::string(73, '-') + "%dd%dd", 2026, 1, 9, 0, 0, 0, 0, 200, "2026" + std::string(73, '-') + "9"},
  };
  for (const Case& c : cases) {
    const std::u16string pattern = Wide(c.pattern);
    // Must be larger than the largest size in the table, 200, or there would be no marked units
    // left behind the end to check.
    char16_t out[256];
    for (char16_t& u : out) u = 0xAAAA;
    // The result is 1 even where the text is cut, so a caller cannot learn of a cut from it.
    EXPECT_EQ(ptime_format_date_time(pattern.c_str(), c.year, c.month, c.day, c.with_time, c.hour, c.minute, c.second,
                                     out, c.size),
              1);
    EXPECT_EQ(Narrow(out), c.text) << c.pattern << " size " << c.size;
    for (int i = c.size; i < 256; ++i) ASSERT_EQ(out[i], 0xAAAA) << c.pattern << ": unit " << i << " written";
  }
}

// With a size of zero or less not even a terminator is written, yet the call reports success; only
// a null pattern or buffer gives 0. The date front end formats without time, so "%hh" adds
// nothing, while the blank before it stays because it belongs to the "%yy" piece.
TEST_F(PtimeFormat, SizeZeroNullsAndTheDateFrontEnd) {
  char16_t out[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  EXPECT_EQ(ptime_format_date_time(u"%yyyy", 2026, 1, 1, 0, 0, 0, 0, out, 0), 1);
  EXPECT_EQ(out[0], 0xAAAA);
  EXPECT_EQ(ptime_format_date_time(u"%yyyy", 2026, 1, 1, 0, 0, 0, 0, out, -5), 1);
  EXPECT_EQ(out[0], 0xAAAA);
  EXPECT_EQ(ptime_format_date_time(nullptr, 2026, 1, 1, 0, 0, 0, 0, out, 4), 0);
  EXPECT_EQ(ptime_format_date_time(u"%yyyy", 2026, 1, 1, 0, 0, 0, 0, nullptr, 4), 0);
  char16_t date[32];
  EXPECT_EQ(ptime_format_date(u"%dd-%Mmm-%yy %hh", 2026, 7, 1, date, 32), 1);
  EXPECT_EQ(Narrow(date), "01-Jul-26 ");
}

TEST_F(PtimeFormat, StoredPatternsAndDefaultsByLanguage) {
  // One unit more than the longest pattern, for the terminator.
  char16_t out[PTIME_FORMAT_MAX + 1];
  ptime_get_date_format(out);
  EXPECT_EQ(Narrow(out), "%dd-%Mmm-%yy");
  // The session language is not part of the time code, so the test remembers it and puts it back
  // by hand. Language 1 gets the year-first, 24-hour default and language 0 the day-first one with
  // AM and PM.
  const int32_t language = lang_get_session_language();
  lang_set_session_language(1);
  EXPECT_EQ(Narrow(ptime_datetime_format()), "%yyyy/%mm/%dd %hh:%mi:%ss");
  lang_set_session_language(0);
  EXPECT_EQ(Narrow(ptime_datetime_format()), "%dd-%Mmm-%yy %Hh:%mi:%ss %PM");
  lang_set_session_language(language);

  // At most 80 units are kept; an empty or null pattern means the default.
  const std::u16string long_pattern = u"%yyyy" + std::u16string(100, u'x');
  // The pattern is 105 units long; the first 80, "%yyyy" and 75 times x, must come back.
  ptime_set_date_format(0, long_pattern.c_str(), nullptr);
  ptime_get_date_format(out);
  EXPECT_EQ(std::u16string(out), long_pattern.substr(0, 80));
  ptime_set_datetime_format(0, u"%hh", nullptr);
  EXPECT_EQ(Narrow(ptime_datetime_format()), "%hh");
  // Null and the empty string are tried on one format each, after both had been set to something
  // else, so the defaults seen below prove that the stored patterns were dropped.
  ptime_set_date_format(0, nullptr, nullptr);
  ptime_set_datetime_format(0, u"", nullptr);
  EXPECT_EQ(Narrow(ptime_date_format()), "%dd-%Mmm-%yy");
  EXPECT_EQ(Narrow(ptime_datetime_format()), "%dd-%Mmm-%yy %Hh:%mi:%ss %PM");
}

TEST(PtimeMonths, NumbersFromLettersReadNothingPastTheText) {
  // A number of 0 stands for a text that names no month. Short texts are accepted, and further
  // letters can change the answer: "j" is July but "ja" January, "a" is August but "Ap" April.
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"jun", 6}, {"JUL", 7}, {"XYZ", 0}, {"", 0},   {"a", 8}, {"Ap", 4}, {"j", 7},    {"ja", 1},  {"m", 5},
      {"mAr", 3}, {"d", 12},  {"n", 11},  {"o", 10}, {"s", 9}, {"f", 2},  {"JUNE", 6}, {"zzz", 0}, {"1", 0},
  };
  for (const Case& c : cases) {
    // A heap copy of exactly the text's size, so a read past it trips ASan.
    const size_t n = strlen(c.text) + 1;
    // The function writes capitals into its argument, so a string literal could not be passed
    // directly either.
    char* text = new char[n];
    memcpy(text, c.text, n);
    EXPECT_EQ(ptime_month_number(text), c.number) << c.text;
    // Stops before the terminator. This pins the capitals as a visible effect of the call, also
    // for texts that name no month.
    for (size_t i = 0; i + 1 < n; ++i) EXPECT_FALSE(text[i] >= 'a' && text[i] <= 'z') << "not upper-cased: " << text;
    delete[] text;
  }
  // The letters after a terminator are not the name's.
  char j_then_n[] = {'J', '\0', 'N'};
  // Must give the same as a plain "j". Taking the N behind the terminator into account could turn
  // the answer into January or June.
  EXPECT_EQ(ptime_month_number(j_then_n), 7);
  char m_then_r[] = {'M', 'A', '\0', 'R'};
  // "MA" alone is May; with the R from behind the terminator it would become March.
  EXPECT_EQ(ptime_month_number(m_then_r), 5);
  EXPECT_EQ(ptime_month_number(nullptr), 0);
}

// The two extreme ints are there for the range check: taking 1 from INT_MIN to form an index
// before checking would overflow.
TEST(PtimeMonths, NamesOutsideTheYearAreQuestionMarks) {
  EXPECT_STREQ(ptime_month_name(1), "JANUARY");
  EXPECT_STREQ(ptime_month_abbrev(12), "DEC");
  for (int month : {0, 13, -1, INT_MIN, INT_MAX}) {
    EXPECT_STREQ(ptime_month_name(month), "???") << month;
    EXPECT_STREQ(ptime_month_abbrev(month), "???") << month;
  }
}

using PtimePacked = FakeTime;

TEST_F(PtimePacked, TextBothWaysAndBoundedMonthWord) {
  // The month is counted from 0, and the year is kept as written: "26" is stored as 26 and "126"
  // as 126. Seconds are later worked out from years since 1900, so 126 is 2026 and no century is
  // guessed for 26.
  struct Case {
    const char* text;
    int result, day, month, year, hour, minute, second;
  };
  // A month word longer than its abbreviation is refused, even the full name JANUARY, and so is a
  // text without seconds. Text after the seconds is ignored.
  const Case cases[] = {
      {"10-Jan-26 07:05:09", 1, 10, 0, 26, 7, 5, 9},
      {"1-dec-99 23:59:58", 1, 1, 11, 99, 23, 59, 58},
      {"10-Jan-126 07:05:09", 1, 10, 0, 126, 7, 5, 9},
      {"10-Xyz-26 07:05:09", 0, 0, 0, 0, 0, 0, 0},
      {"10-JANUARY-26 07:05:09", 0, 0, 0, 0, 0, 0, 0},
      {"10-Jan-26 07:05", 0, 0, 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0, 0, 0},
      {"10-JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ-26 01:02:03", 0, 0, 0, 0, 0, 0, 0},
      {"10-Jan-26 07:05:09 and more", 1, 10, 0, 26, 7, 5, 9},
  };
  for (const Case& c : cases) {
    ptime_packed p;
    // The filler makes a field that the call leaves unwritten differ from the expected value,
    // rather than pass by chance as zero.
    memset(&p, 0x55, sizeof p);
    EXPECT_EQ(ptime_text_to_packed(c.text, &p), c.result) << c.text;
    // After a refusal only the result counts; nothing is said about what p then holds.
    if (c.result == 0) continue;
    EXPECT_EQ(p.mday, c.day);
    EXPECT_EQ(p.mon, c.month);
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.hour, c.hour);
    EXPECT_EQ(p.min, c.minute);
    EXPECT_EQ(p.sec, c.second);
    EXPECT_EQ(p.zone, PTIME_ZONE_UNKNOWN);
  }
  EXPECT_EQ(ptime_text_to_packed(nullptr, nullptr), 0);

  char text[PTIME_PACKED_TEXT_SIZE];
  ptime_packed p = {9, 5, 7, 10, 0, 0, 126, PTIME_ZONE_UNKNOWN};
  ptime_packed_to_text(&p, text);
  EXPECT_STREQ(text, "10-Jan-126 07:05:09");
  ptime_packed back;
  ASSERT_EQ(ptime_text_to_packed(text, &back), 1) << "text written from 2000 on reads back";
  EXPECT_EQ(back.year, 126);
  EXPECT_EQ(back.mday, 10);
  // Fills each field that is printed with its widest value. The text then has 26 characters, and
  // PTIME_PACKED_TEXT_SIZE has to leave room for those and the terminator.
  ptime_packed wild = {255, 255, 255, 255, 255, 255, INT16_MIN, 0};
  ptime_packed_to_text(&wild, text);
  // The literal is split inside the question marks because two of them followed by a dash form a
  // trigraph, read as '~' where trigraphs are enabled. Adjacent literals are joined only after
  // that step.
  EXPECT_STREQ(text,
               "255-??"
               "?--32768 255:255:255");
}

TEST_F(PtimePacked, SecondsPackingAndUnpacking) {
  // The zone, when known, is added as minutes.
  ptime_packed p = {0, 0, 0, 1, 2, 0, 100, PTIME_ZONE_UNKNOWN};
  EXPECT_EQ(ptime_packed_to_seconds(&p), 951868800);
  p.zone = -60;
  EXPECT_EQ(ptime_packed_to_seconds(&p), 951868800 - 3600);
  // A month past December carries into the next years.
  ptime_packed carried = {0, 0, 0, 1, 14, 0, 99, PTIME_ZONE_UNKNOWN};
  EXPECT_EQ(ptime_packed_to_seconds(&carried), 951868800);
  ptime_packed before = {0, 0, 0, 31, 11, 0, 69, PTIME_ZONE_UNKNOWN};
  EXPECT_EQ(ptime_packed_to_seconds(&before), -86400);

  PinnedTz tokyo("Asia/Tokyo");
  ptime_packed now;
  // Zero asks for the current time and is replaced by the seconds that were used; a null pointer
  // asks for the same without giving them back. Another value is taken as the time to pack.
  int64_t seconds = 0;
  ASSERT_EQ(ptime_pack_now(&now, &seconds), 1);
  EXPECT_EQ(seconds, clock.seconds);
  EXPECT_EQ(now.hour, 16);  // 07:05:09 UTC
  EXPECT_EQ(now.mday, 10);
  EXPECT_EQ(now.zone, PTIME_ZONE_UNKNOWN);
  // The offset moves the current time back one hour, from 16 to 15 o'clock in Tokyo.
  ptime_set_offset(-3600);
  ASSERT_EQ(ptime_pack_now(&now, nullptr), 1);
  EXPECT_EQ(now.hour, 15);
  // This is midnight UTC on 1 January 1971, 9 o'clock in Tokyo. The hour stays 9 and not 8, so the
  // offset set above applies to the current time only, not to one passed in.
  seconds = 86400 * 365;
  ASSERT_EQ(ptime_pack_now(&now, &seconds), 1);
  EXPECT_EQ(now.year, 71);
  EXPECT_EQ(now.hour, 9);
  seconds = -5;
  EXPECT_EQ(ptime_pack_now(&now, &seconds), 0);
  EXPECT_EQ(ptime_pack_now(nullptr, nullptr), 0);

  struct tm t;
  memset(&t, 0x55, sizeof t);
  // Uses the value packed for 1971, which the refused call with -5 has left as it was. Weekday and
  // day of the year are not worked out but set to -1.
  EXPECT_EQ(ptime_unpack(&now, &t), 1);
  EXPECT_EQ(t.tm_year, 71);
  EXPECT_EQ(t.tm_wday, -1);
  EXPECT_EQ(t.tm_yday, -1);
}

using PtimeSleep = FakeTime;

// Seconds are capped at 1000000 before they become milliseconds, while microseconds are divided by
// 1000 and added uncapped: 1000001 s and 999999 us give 1000000000 + 999 ms. Even the largest
// input, 1002147483 ms, fits into the 32 bits of a sleep. A positive time below one millisecond is
// raised to 1 ms, and a negative part refuses the whole call.
TEST_F(PtimeSleep, TimevalCapsAndRefusals) {
  struct Case {
    int32_t seconds, microseconds, result;
    int64_t slept;  // -1: no sleep
  };
  const Case cases[] = {
      {0, 0, 0, -1},
      {0, 500, 1, 1},
      {0, 2500, 1, 2},
      {2, 5000, 1, 2005},
      {-1, 0, 0, -1},
      {0, -1, 0, -1},
      {-1, -1, 0, -1},
      {1000000, 0, 1, 1000000000},
      {1000001, 999999, 1, 1000000999},
      {INT_MAX, INT_MAX, 1, 1000000000 + INT_MAX / 1000},
  };
  for (const Case& c : cases) {
    slept.clear();
    EXPECT_EQ(pro_sleep_timeval(ptime_clock{c.seconds, c.microseconds}), c.result) << c.seconds;
    if (c.slept < 0) {
      EXPECT_TRUE(slept.empty()) << c.seconds << " " << c.microseconds;
    } else {
      ASSERT_EQ(slept.size(), 1u);
      EXPECT_EQ(slept[0], static_cast<uint32_t>(c.slept)) << c.seconds << " " << c.microseconds;
    }
  }
  slept.clear();
  // Here less than a whole millisecond means no sleep at all, and a negative time still counts as
  // success, both unlike pro_sleep_timeval.
  EXPECT_EQ(pro_sleep_usec(-5000), 1);
  EXPECT_EQ(pro_sleep_usec(999), 1);
  EXPECT_TRUE(slept.empty());
  EXPECT_EQ(pro_sleep_usec(2999), 1);
  EXPECT_EQ(slept, std::vector<uint32_t>{2});
}

// The fake samples count as the system's do: ticks in milliseconds, the
// other counter in whole seconds. The wait runs on the ticks and ends once
// more than the target has passed, also when it starts just before a
// second boundary.
TEST_F(PtimeSleep, DelayTargetsRunModesAndFailedSamples) {
  struct Case {
    // The count follows from the rule that more than the target must pass: for 500 ms in steps of
    // 10, the 50th sample after the first shows exactly 500 and is not enough, so it takes 51. A
    // delay of 0 therefore still needs a second sample.
    int32_t mode, tenths, start_ms, result, samples;  // samples taken, the first included
    bool warned;
  };
  const Case cases[] = {
      {0, 5, 0, 0, 1 + 51, false},                                   // 500 ms in 10 ms steps
      {0, 5, 990, 0, 1 + 51, false},                                 // across a second boundary
      {0, 1, 995, 0, 1 + 11, false}, {0, 45, 0, 0, 1 + 301, false},  // cut to 3 seconds
      {3, 45, 0, 0, 1 + 301, true},                                  // and said so outside run mode 0
      {73, 5, 0, 0, 1 + 6, false},                                   // a tenth of the target
      {73, 5, 995, 0, 1 + 6, false}, {9129, 45, 0, 0, 0, true},      // regression modes return at once
      {9029, 1, 0, 0, 0, false},     {0, 0, 0, 0, 2, false},        {0, -1, 0, -1, 0, false},
  };
  const int32_t mode = get_run_mode();
  // Sleeps do not move the samples' clock in this test, so time passes only through the 10 ms that
  // each sample adds, and the number of samples measures the wait.
  for (const Case& c : cases) {
    set_run_mode(c.mode);
    samples_taken = 0;
    sample_ms = c.start_ms;
    // A new capture for each row keeps one row's warning from being found in the next.
    MessageCapture capture;
    EXPECT_EQ(spg_delay(c.tenths, nullptr, nullptr, nullptr), c.result) << c.mode << " " << c.tenths;
    EXPECT_EQ(samples_taken, c.samples) << c.mode << " " << c.tenths << " from " << c.start_ms;
    EXPECT_EQ(capture.console.out.find("spg_delay: More than a 3 second delay requested.\n") != std::string::npos,
              c.warned)
        << c.mode << " " << c.tenths << ": " << capture.console.out;
  }
  set_run_mode(0);
  // One good sample lets the delay start and the next one fail inside the wait; with none left,
  // the first already fails. Both must end with -1 and not loop on.
  samples_left = 1;
  EXPECT_EQ(spg_delay(5, nullptr, nullptr, nullptr), -1);
  samples_left = 0;
  EXPECT_EQ(spg_delay(5, nullptr, nullptr, nullptr), -1);
  set_run_mode(mode);
}

// The delay sleeps for what is left of it between samples, rather than
// sample without end: one sample to start, one that finds time left, and
// one after the sleep.
TEST_F(PtimeSleep, DelaySleepsUntilTheDeadline) {
  // The run mode is global and not put back by the fixture's own code, so the tests that change it
  // restore it themselves.
  const int32_t mode = get_run_mode();
  set_run_mode(0);
  sleeps_move_samples = true;
  const struct {
    int32_t tenths;
    // One more than the time left, since the wait ends only after more than the target: 500 - 10 +
    // 1 is 491. For 45 tenths the cut to 3000 ms comes first, which gives 2991.
    uint32_t sleep;  // 10 ms have passed at the second sample
  } cases[] = {{5, 491}, {45, 2991}, {1, 91}};
  for (const auto& c : cases) {
    sample_ms = 990;
    samples_taken = 0;
    slept.clear();
    EXPECT_EQ(spg_delay(c.tenths, nullptr, nullptr, nullptr), 0) << c.tenths;
    EXPECT_EQ(slept, std::vector<uint32_t>{c.sleep}) << c.tenths;
    EXPECT_EQ(samples_taken, 3) << c.tenths;
  }
  set_run_mode(mode);
}

// On the real clock, measured here by a monotonic clock: every delay lasts
// at least as long as asked, in tenths (run mode 0) or hundredths (run mode
// 73), also the many short ones of which some cross a second boundary.
TEST(PtimeRealDelay, EachDelayLastsAtLeastTheAskedTime) {
  // Without the fixture no fake sources are set here; FakeTime's TearDown has taken back those of
  // earlier tests. The rows together wait at least 3.6 seconds.
  const int32_t mode = get_run_mode();
  const struct {
    int32_t mode, count, units, unit_ms;
  } runs[] = {{0, 20, 1, 100}, {0, 1, 12, 100}, {73, 10, 3, 10}, {73, 10, 1, 10}};
  for (const auto& run : runs) {
    set_run_mode(run.mode);
    for (int32_t i = 0; i < run.count; i++) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(spg_delay(run.units, nullptr, nullptr, nullptr), 0);
      const auto waited = std::chrono::steady_clock::now() - start;
      // Only the lower bound is checked, because a busy machine may stretch a sleep by any amount.
      EXPECT_GE(waited, std::chrono::milliseconds(run.units * run.unit_ms))
          << "mode " << run.mode << ", " << run.units << " units, delay " << i << ": "
          << std::chrono::duration_cast<std::chrono::microseconds>(waited).count() << " us";
    }
  }
  set_run_mode(mode);
}

using PtimeClock = FakeTime;

TEST_F(PtimeClock, ReadingsSpansAndTheirPrintouts) {
  ptime_clock c;
  EXPECT_EQ(ptime_now(&c), 0);
  EXPECT_EQ(c.seconds, clock.seconds);
  EXPECT_EQ(c.microseconds, 250000);
  ptime_clock_now(&c);
  ptime_clock_now_2(&c);
  EXPECT_DOUBLE_EQ(ptime_clock_seconds(), clock.seconds + 0.25);

  // Microseconds borrow from the seconds.
  ptime_clock start = {clock.seconds - 3, 750000};
  ptime_clock_elapsed(&start);
  EXPECT_EQ(start.seconds, 2);
  EXPECT_EQ(start.microseconds, 500000);

  MessageCapture capture;
  ptime_print_elapsed(&start, "load");
  ptime_print_fps(&start, "draw");
  // The rate is one frame per span, 1 / 2.5 = 0.400. A span of zero has to print 0.000 instead of
  // dividing by it.
  const ptime_clock none = {0, 0};
  ptime_print_fps(&none, "idle");
  EXPECT_EQ(capture.console.out,
            "elapsed time for load was 2 seconds, 500000 microseconds\n"
            "frames per second for draw was 0.400\n"
            "frames per second for idle was 0.000\n");
}

TEST_F(PtimeClock, CpuTimesAreTheProcesssOwn) {
  ptime_clock kernel, user;
  // A fresh test process may not have run long enough for the kernel to
  // charge it any user time: work until it has, within a bound.
  volatile uint64_t work = 0;
  for (int round = 0; round < 2000; ++round) {
    EXPECT_EQ(ptime_user_time(&user), 0);
    // Widened before the multiplication, since more than 2147 seconds in microseconds would not
    // fit into 32 bits.
    if (static_cast<int64_t>(user.seconds) * 1000000 + user.microseconds > 0) break;
    // The volatile variable keeps the compiler from dropping a sum that nobody reads.
    for (int i = 0; i < 1000000; ++i) work = work + i;
  }
  EXPECT_EQ(ptime_kernel_time(&kernel), 0);
  EXPECT_EQ(ptime_user_time(&user), 0);
  EXPECT_GE(kernel.seconds, 0);
  EXPECT_GE(user.seconds, 0);
  EXPECT_GT(static_cast<int64_t>(user.seconds) * 1000000 + user.microseconds, 0);
  EXPECT_LT(user.microseconds, 1000000);
  EXPECT_LT(kernel.microseconds, 1000000);
}

TEST_F(PtimeClock, TimingPrintsOnlyOnceSwitchedOn) {
  MessageCapture capture;
  timing_report("quiet", "nothing");
  timing_stamp("quiet");
  timing_init();  // PRO_DISPLAY_TIMING is not set
  EXPECT_EQ(capture.console.out, "");

  // The variable is read by timing_init, so it can be removed straight after the call and the
  // reports still print. Removing it also keeps it from tests that run later in this process.
  setenv("PRO_DISPLAY_TIMING", "1", 1);
  timing_init();
  unsetenv("PRO_DISPLAY_TIMING");
  // The clock moves from .25 to .007 two seconds later, which is 1.757 s. The next report gives
  // 0.993 s, counted from the report before it and not from the start.
  clock.seconds += 2;
  clock.microseconds = 7000;
  timing_report("regenerate", "done");
  clock.seconds += 1;
  clock.microseconds = 0;
  timing_report("again", "x");
  EXPECT_EQ(capture.console.out,
            "\nRunning Application, time is 1765350309.25 seconds.\n"
            "                 regenerate:   1.757 seconds: done\n"
            "                      again:   0.993 seconds: x\n");
}

// A first argument of 1 sets the reference to the given time, and 0 hands the old one out and
// starts again from the clock. The span to 100.9 s borrows a second: .25 - .9 leaves 350000 us and
// one second less, hence the 101.
TEST_F(PtimeClock, TimingReferenceAndElapsed) {
  int32_t s = 100, us = 900000;
  timing_reference(1, &s, &us);
  int32_t es, eus, ns, nus;
  timing_elapsed(&es, &eus, &ns, &nus);
  EXPECT_EQ(ns, clock.seconds);
  EXPECT_EQ(nus, 250000);
  EXPECT_EQ(es, clock.seconds - 101);
  EXPECT_EQ(eus, 350000);
  // Taking the reference gives the old one back and starts from now.
  s = us = 0;
  timing_reference(0, &s, &us);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(us, 900000);
  // The two outputs for the current time may be null. The elapsed time is exactly zero because the
  // test's clock stands still between the calls.
  timing_elapsed(&es, &eus, nullptr, nullptr);
  EXPECT_EQ(es, 0);
  EXPECT_EQ(eus, 0);
}

using PtimeValues = FakeTime;

// The rows cross the places where a narrower type or a division rounding toward zero would show:
// -1 must be the last second of 1969, and the values around 2^31 and at 2^32 must not wrap.
TEST_F(PtimeValues, FromUtcSecondsKeepsEveryRangeExact) {
  struct Case {
    int64_t seconds;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {-1, 1969, 12, 31, 23, 59, 59},
      {-86400 * 365LL, 1969, 1, 1, 0, 0, 0},
      {INT64_C(2147483647), 2038, 1, 19, 3, 14, 7},
      {INT64_C(2147483648), 2038, 1, 19, 3, 14, 8},
      {INT64_C(4294967296), 2106, 2, 7, 6, 28, 16},
      {INT64_C(-2208988800), 1900, 1, 1, 0, 0, 0},
      {INT64_C(951868800), 2000, 3, 1, 0, 0, 0},
      {INT64_C(253402300799), 9999, 12, 31, 23, 59, 59},
  };
  for (const Case& c : cases) {
    ptime v;
    ASSERT_EQ(ptime_from_utc_seconds(&v, c.seconds), &v);
    EXPECT_EQ(v.tm_year + 1900, c.year) << c.seconds;
    EXPECT_EQ(v.tm_mon + 1, c.month) << c.seconds;
    EXPECT_EQ(v.tm_mday, c.day) << c.seconds;
    EXPECT_EQ(v.tm_hour * 3600 + v.tm_min * 60 + v.tm_sec, c.hour * 3600 + c.minute * 60 + c.second) << c.seconds;
    EXPECT_EQ(v.tm_is_local, 0);
  }
  EXPECT_EQ(ptime_from_utc_seconds(nullptr, 0), nullptr);
  ptime far;
  // Such a year, some 292 billion, does not fit into tm_year. What is asked is that the result
  // stays far out on the correct side and does not wrap to the other sign.
  ptime_from_utc_seconds(&far, INT64_MAX);
  EXPECT_GT(far.tm_year, 1000000);
  ptime_from_utc_seconds(&far, INT64_MIN);
  EXPECT_LT(far.tm_year, -1000000);
}

TEST_F(PtimeValues, CalendarArithmetic) {
  struct tm t = {};
  t.tm_year = 100;
  t.tm_mon = 2;
  t.tm_mday = 1;
  EXPECT_EQ(ptime_tm_to_seconds_utc(&t), 951868800);
  t.tm_mon = 14;  // carries into 2001
  // Fourteen months after January 1999 is March 2000, so the expected second is the same as
  // before.
  t.tm_year = 99;
  EXPECT_EQ(ptime_tm_to_seconds_utc(&t), 951868800);
  // December 1969 gives 0 and not a negative number, unlike ptime_packed_to_seconds. Null gives 0
  // as well, so a result of 0 does not tell these apart from the start of 1970.
  t.tm_year = 69;
  t.tm_mon = 11;
  EXPECT_EQ(ptime_tm_to_seconds_utc(&t), 0);
  EXPECT_EQ(ptime_tm_to_seconds_utc(nullptr), 0);
  struct Case {
    int year, month, day, yday, leap;
  };
  // Takes the full year and the month from 0, and counts days from 0: 1 March 2000 is 31 + 29 =
  // 60, but 59 in 1900, which is no leap year. A month outside 0 to 11 gives -1.
  const Case cases[] = {{2000, 2, 1, 60, 1}, {1900, 2, 1, 59, 0},  {2024, 11, 31, 365, 1}, {2023, 11, 31, 364, 0},
                        {2023, 0, 1, 0, 0},  {2023, 12, 1, -1, 0}, {2023, -1, 1, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ptime_yday(c.year, c.month, c.day), c.yday) << c.year << "-" << c.month;
    EXPECT_EQ(ptime_is_leap(c.year), c.leap) << c.year;
  }
}

TEST_F(PtimeValues, NowWithOffsetAndStaticValues) {
  PinnedTz tokyo("Asia/Tokyo");
  ptime v;
  ASSERT_EQ(ptime_now_utc(&v), &v);
  EXPECT_EQ(v.tm_hour, 7);
  EXPECT_EQ(v.tm_is_local, 0);
  ASSERT_EQ(ptime_now_local(&v), &v);
  EXPECT_EQ(v.tm_hour, 16);
  EXPECT_EQ(v.tm_is_local, 1);
  ptime_set_offset(3600);
  // With null each function hands out a value of its own. They must be two different ones, or the
  // local call would overwrite the UTC result a caller still holds.
  ptime* utc = ptime_now_utc(nullptr);
  ptime* local = ptime_now_local(nullptr);
  ASSERT_NE(utc, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_NE(utc, local);
  EXPECT_EQ(utc->tm_hour, 8);
  EXPECT_EQ(local->tm_hour, 17);
  // Brings the current time to exactly 0, which both functions refuse with null.
  ptime_set_offset(-clock.seconds);
  EXPECT_EQ(ptime_now_utc(&v), nullptr);
  EXPECT_EQ(ptime_now_local(&v), nullptr);
}

TEST_F(PtimeValues, CompareAcrossKindsAndItsFatalReports) {
  PinnedTz berlin("Europe/Berlin");
  // Berlin is two hours ahead of UTC in July, so both are the same moment although their hours
  // differ.
  const ptime local = Value(2026, 7, 1, 14, 0, 0, 1), utc = Value(2026, 7, 1, 12, 0, 0, 0);
  EXPECT_EQ(ptime_compare(&local, &utc), 0);
  EXPECT_EQ(ptime_compare(&utc, &local), 0);
  const ptime later = Value(2026, 7, 1, 12, 0, 1, 0);
  EXPECT_GT(ptime_compare(&later, &local), 0);
  EXPECT_LT(ptime_compare(&local, &later), 0);
  const ptime extremes[] = {Value(2026, 1, 1, 0, 0, 0, 0), Value(2026, 1, 1, 0, 0, 0, 0)};
  ptime low = extremes[0], high = extremes[1];
  // The difference of these years does not fit into an int, so an order found by subtracting them
  // could come out reversed.
  low.tm_year = INT_MIN;
  high.tm_year = INT_MAX;
  EXPECT_LT(ptime_compare(&low, &high), 0);
  EXPECT_EQ(ptime_diff(&later, &utc), 1);
  EXPECT_EQ(ptime_diff(&later, nullptr), 0);
  {
    MessageCapture capture;
    // The 0 after an error is the same as for equal values; only the message tells them apart.
    EXPECT_EQ(ptime_compare(nullptr, &utc), 0);
    EXPECT_TRUE(capture.saw("bad parameters")) << capture.console.err;
  }
  {
    // A local time the C library refuses cannot be taken to UTC.
    MessageCapture capture;
    const ptime beyond = Value(3001, 6, 1, 0, 0, 0, 1);
    EXPECT_EQ(ptime_compare(&beyond, &utc), 0);
    EXPECT_TRUE(capture.saw("tm_is_local should be the same for time1 and time2")) << capture.console.err;
  }
}

TEST_F(PtimeValues, ConversionEdgesAndSummerTimeFlags) {
  PinnedTz berlin("Europe/Berlin");
  ptime out;
  // Before the second day of 1970 only the kind changes.
  const ptime early = Value(1970, 1, 1, 0, 30, 0, 1);
  EXPECT_EQ(ptime_to_utc(&early, &out), 1);
  EXPECT_EQ(out.tm_hour, 0);
  EXPECT_EQ(out.tm_is_local, 0);
  EXPECT_EQ(ptime_to_utc(nullptr, &out), 0);
  EXPECT_EQ(ptime_to_local(&early, nullptr), 0);
  EXPECT_EQ(ptime_to_seconds(nullptr), -1);
  // Seconds answer -1 for a time they cannot give and conversions answer 0, the same results as
  // for null.
  const ptime too_late = Value(3001, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(ptime_to_seconds(&too_late), -1);
  EXPECT_EQ(ptime_to_local(&too_late, &out), 0);

  // The flag of a date is never carried to another: a winter time after a
  // summer time is still winter.
  struct tm t;
  // Noon in Berlin is 10:00 UTC in July and 11:00 in January. A summer flag kept for the winter
  // date would put its seconds off by an hour.
  const ptime summer = Value(2026, 7, 1, 12, 0, 0, 1), winter = Value(2026, 1, 15, 12, 0, 0, 1);
  EXPECT_EQ(ptime_to_seconds(&summer), INT64_C(1782900000));
  // With 0 as the last argument the flag is worked out for the date. With 1 it is only looked up,
  // and is -1 unless it is already known for that date.
  ptime_to_tm(&summer, &t, 0);
  EXPECT_EQ(t.tm_isdst, 1);
  EXPECT_EQ(t.tm_wday, 3);
  EXPECT_EQ(t.tm_yday, 181);
  ptime_to_tm(&winter, &t, 0);
  EXPECT_EQ(t.tm_isdst, 0);
  EXPECT_EQ(ptime_to_seconds(&winter), INT64_C(1768474800));
  ptime_to_tm(&winter, &t, 1);
  EXPECT_EQ(t.tm_isdst, 0) << "known for the kept date";
  const ptime other = Value(2026, 2, 15, 12, 0, 0, 1);
  ptime_to_tm(&other, &t, 1);
  EXPECT_EQ(t.tm_isdst, -1) << "unknown and not computed";
  const ptime utc = Value(2026, 7, 1, 12, 0, 0, 0);
  ptime_to_tm(&utc, &t, 0);
  EXPECT_EQ(t.tm_isdst, 0);

  // A kept offset belongs to its zone: the same date in Tokyo is not Berlin's.
  EXPECT_EQ(ptime_to_seconds(&winter), INT64_C(1768474800));
  {
    // Nothing is reset here, so an offset kept for this date in Berlin is still there when the
    // zone changes. Noon in Tokyo is 03:00 UTC, eight hours before noon in Berlin. Leaving the
    // block brings Berlin back.
    PinnedTz tokyo("Asia/Tokyo");
    EXPECT_EQ(ptime_to_seconds(&winter), INT64_C(1768474800) - 8 * 3600);
  }
  ptime from;
  // Without a source the value is still filled: its fields are zero, even the day, and the kind is
  // the one asked for.
  EXPECT_EQ(ptime_from_tm(nullptr, &from, 1), 0);
  EXPECT_EQ(from.tm_mday, 0);
  EXPECT_EQ(from.tm_is_local, 1);
  ptime copy;
  EXPECT_EQ(ptime_copy(&summer, &copy), 1);
  EXPECT_EQ(memcmp(&copy, &summer, sizeof copy), 0);
}

TEST_F(PtimeValues, CurrentTimeTexts) {
  PinnedTz tokyo("Asia/Tokyo");
  clock.seconds = 1767398400 + 3 * 3600 + 5;  // 2026-01-03 03:00:05 UTC, 12:00:05 in Tokyo
  char16_t text[32];
  EXPECT_EQ(Narrow(ptime_now_text(text)), "03-Jan-26 12:00:05");
  EXPECT_EQ(Narrow(ptime_now_stamp(text)), "20260103.120005");
  char ctime_text[27];
  // The day is padded with a zero, where the C library's ctime would write a blank.
  EXPECT_STREQ(ptime_now_ctime(ctime_text), "Sat Jan 03 12:00:05 2026\n");
  int32_t y, m, d;
  ptime_today(&y, &m, &d);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 3);
  ptime_today(nullptr, nullptr, nullptr);
  // A clock before 1970 has no text.
  clock.seconds = -10;
  EXPECT_EQ(Narrow(ptime_now_text(text)), "");
  EXPECT_STREQ(ptime_now_ctime(ctime_text), "");
}

TEST(PtimeStubs, FixedAnswers) {
  EXPECT_EQ(ptime_unsupported(nullptr), 13);
  EXPECT_EQ(ptime_unsupported_2(nullptr), 13);
  EXPECT_EQ(ptime_unsupported_3(nullptr), 13);
  EXPECT_EQ(ptime_zero(5), 0);
  EXPECT_EQ(ptime_zone_minutes(nullptr, nullptr), 0);
  // Five billion does not fit into 32 bits, so arithmetic cut to that width would fail here.
  EXPECT_EQ(ptime_sub(INT64_C(5000000000), 1), INT64_C(4999999999));
  EXPECT_EQ(ptime_add(INT64_C(5000000000), 1), INT64_C(5000000001));
}

}  // namespace
