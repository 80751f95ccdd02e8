// The printf engines' grammar: buffer bounds, positional arguments, widths
// and precisions from arguments, flags and sizes, invalid specifications,
// the table limits, the count conversion and the reports.
#include <stdint.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/tests/printf_test_support.h"

using printf_test::F;
using printf_test::Once;
using printf_test::Reports;
using printf_test::StrictMode;

namespace {

int32_t Bounded(char* buffer, int64_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vsnprintf(buffer, size, format, va);
  va_end(va);
  return n;
}

TEST(PrintfBuffer, CutsAtSizeMinusOneAndCountsTheWholeText) {
  char b[16];
  memset(b, '#', sizeof b);
  EXPECT_EQ(Bounded(b, 5, "abcdefgh"), 8);
  EXPECT_STREQ(b, "abcd");
  EXPECT_EQ(b[5], '#');

  memset(b, '#', sizeof b);
  EXPECT_EQ(Bounded(b, 1, "abcdefgh"), 8);
  EXPECT_EQ(b[0], '\0');
  EXPECT_EQ(b[1], '#');

  memset(b, '#', sizeof b);
  EXPECT_EQ(Bounded(b, 0, "abcdefgh"), 8);
  EXPECT_EQ(b[0], '#');

  // The cut falls inside padding and inside pieces alike.
  memset(b, '#', sizeof b);
  EXPECT_EQ(Bounded(b, 6, "%8d|%s", -42, "tail"), 13);
  EXPECT_STREQ(b, "     ");
  memset(b, '#', sizeof b);
  EXPECT_EQ(Bounded(b, 4, "%-6.3f", 3.14159), 6);
  EXPECT_STREQ(b, "3.1");

  // No bound, and no buffer at all.
  EXPECT_EQ(Bounded(b, -1, "%s-%d", "ab", 7), 4);
  EXPECT_STREQ(b, "ab-7");
  EXPECT_EQ(Bounded(nullptr, -1, "%s", "abc"), 3);
  EXPECT_EQ(Bounded(b, 8, ""), 0);
  EXPECT_STREQ(b, "");
  EXPECT_EQ(Bounded(b, 8, nullptr), 0);
}

TEST(PrintfBuffer, SprintfFormsHaveNoBound) {
  char b[64];
  EXPECT_EQ(btk_sprintf(b, "%s=%5.1f", "x", 2.25), 7);
  EXPECT_STREQ(b, "x=  2.2");
}

TEST(PrintfPositional, ArgumentsAreReadInOrderEachWithItsOwnType) {
  EXPECT_EQ(F("%2$s %1$s", "a", "b"), "b a");
  EXPECT_EQ(F("%1$d %1$d", 7), "7 7");
  // Doubles and integers travel in different registers: a later double
  // named first must still be read as a double.
  EXPECT_EQ(F("%3$.1f %1$d %2$s %4$lld", 5, "s", 2.5, 1LL << 40), "2.5 5 s 1099511627776");
  EXPECT_EQ(F("%2$c%1$c%3$c", 'b', 'a', 'c'), "abc");
  // Slots named by no specification are read as ints.
  EXPECT_EQ(F("%3$d", 1, 2, 3), "3");
  // Widths and precisions by position, before and after their value.
  EXPECT_EQ(F("%1$*2$d|", 42, 5), "   42|");
  EXPECT_EQ(F("%2$*1$d|", -5, 42), "42   |");
  EXPECT_EQ(F("%1$.*2$f", 3.14159, 2), "3.14");
  EXPECT_EQ(F("%2$.*1$f", 3, 2.0), "2.000");
  // A negative precision from an argument is no precision: 6 for f, and g
  // keeps its default too.
  EXPECT_EQ(F("%1$.*2$f", 1.5, -3), "1.500000");
  EXPECT_EQ(F("%1$.*2$g", 1.25, 0), "1");
}

TEST(PrintfPositional, LiteralTextWaitsForTheSpecificationsBeforeIt) {
  EXPECT_EQ(F("<%2$s|%1$s|%%|%3$d>", "one", "two", 3), "<two|one|%|3>");
}

TEST(PrintfFields, WidthAndPrecisionFromArguments) {
  EXPECT_EQ(F("%*d", 5, 42), "   42");
  EXPECT_EQ(F("%*d", -5, 42), "42   ");
  EXPECT_EQ(F("%.*d", -1, 42), "42");
  EXPECT_EQ(F("%.*d", 4, 42), "0042");
  EXPECT_EQ(F("%*.*f", 8, 2, 3.14159), "    3.14");
  EXPECT_EQ(F("%-*s|", 4, "a"), "a   |");
  EXPECT_EQ(F("%*.3s|", 6, "abcdef"), "   abc|");
}

TEST(PrintfFields, FlagsAndLayout) {
  struct Case {
    const char* format;
    int value;
    const char* expected;
  } cases[] = {
      {"%-05d", 42, "42   "},
      {"%05d", -42, "-0042"},
      {"%+d", 5, "+5"},
      {"% d", 5, " 5"},
      {"% +d", 5, "+5"},
      {"%+ d", 5, "+5"},
      {"%.d", 0, "0"},
      {"%.0d", 0, ""},
      {"%5.0d", 0, "     "},
      {"%#x", 255, "0xff"},
      {"%#x", 0, "0"},
      {"%#X", 255, "0XFF"},
      {"%#o", 8, "010"},
      {"%#08x", 255, "0x0000ff"},
      {"%08.3d", -7, "    -007"},
      {"%+u", 5, "5"},
      {"% x", 255, "ff"},
      {"%-+6d|", 3, "+3    |"},
      {"%.-3d|", 7, "007|"},
      {"%.+3d", 7, "7"},
      {"%.-d", 7, "7"},
      {"%i", -2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(F(c.format, c.value), c.expected) << c.format;
  EXPECT_EQ(F("%p", nullptr), "0x0");
  EXPECT_EQ(F("%p", reinterpret_cast<void*>(0xabcdef)), "0xabcdef");
  EXPECT_EQ(F("%12p|", reinterpret_cast<void*>(0xabc)), "       0xabc|");
  EXPECT_EQ(F("%%"), "%");
  EXPECT_EQ(F("a%%b%%"), "a%b%");
}

TEST(PrintfSizes, IntegerWidthsFollowTheToolkitGrammar) {
  EXPECT_EQ(F("%hhd", 300), "44");
  EXPECT_EQ(F("%hhu", -1), "255");
  EXPECT_EQ(F("%hd", 70000), "4464");
  EXPECT_EQ(F("%I16u", 70000), "4464");
  EXPECT_EQ(F("%I8d", 200), "-56");
  EXPECT_EQ(F("%lld", -(1LL << 40)), "-1099511627776");
  EXPECT_EQ(F("%I64d", 1LL << 40), "1099511627776");
  EXPECT_EQ(F("%I64x", 0xfedcba9876543210ULL), "fedcba9876543210");
  EXPECT_EQ(F("%jd %zu %td", (int64_t)1 << 33, (size_t)1 << 34, (ptrdiff_t) - (1LL << 35)),
            "8589934592 17179869184 -34359738368");
  // l, I, I32, D and O are 32 bits: only the low half of a 64-bit slot.
  EXPECT_EQ(F("%ld", (int64_t)0x100000005LL), "5");
  EXPECT_EQ(F("%Id|%I32d|%D|%O", -1, -2, (int64_t)0x1FFFFFFFFLL, 8), "-1|-2|-1|10");
  EXPECT_EQ(F("%lx", 0xFFFFFFFFu), "ffffffff");
  // "I1", "I3" and "I6" alone take their digit along.
  EXPECT_EQ(F("%I1d|%I3d|%I6d|%U1d|%U3d", 1, 2, 3, 4, 5), "1|2|3|4|5");
}

TEST(PrintfSizes, WideCharactersAndStrings) {
  EXPECT_EQ(F("%ls|%S|%ws|%Nls|%Pws|%U16s", u"a\u00e9", u"b", u"c", u"d", u"e", u"f"), "a\xC3\xA9|b|c|d|e|f");
  EXPECT_EQ(F("%lc%C%wc", (int)u'\u00e9', (int)u'x', (int)u'\u20ac'), "\xC3\xA9x\xE2\x82\xAC");
  // U, U8, U32, N and P alone keep strings narrow.
  EXPECT_EQ(F("%Us|%U8s|%U32s|%Ns|%Ps", "a", "b", "c", "d", "e"), "a|b|c|d|e");
  // A size that does not fit its conversion is used as it is.
  EXPECT_EQ(F("%hs", "abc"), "abc");
  EXPECT_EQ(F("%lf|%Lf", 0.5, 0.25), "0.500000|0.250000");
}

TEST(PrintfInvalid, OutputEndsAtTheLastPrintedSpecification) {
  int32_t n = -1;
  char b[32];
  n = Bounded(b, sizeof b, "abc%yd", 1);
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(b, "");
  n = Bounded(b, sizeof b, "x=%d, %", 5);
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(b, "x=5");
  EXPECT_EQ(F("%5%"), "");
  EXPECT_EQ(F("ok%d%#5.3qx", 1), "ok1");
  EXPECT_EQ(F("%.#d", 1), "");
  EXPECT_EQ(F("%0$d", 1), "");
  EXPECT_EQ(F("%hhld", 1), "");
  EXPECT_EQ(F("%*$d", 1), "");
  // A specification waiting for an argument is dropped with the rest.
  EXPECT_EQ(F("%2$d %1$d %y", 1, 2), "");
  // A code above 127 inside a specification is invalid.
  EXPECT_EQ(F("a%\xC3\xA9"), "");
}

// Fields and positions beyond the tables are invalid specifications, never
// accesses out of bounds.
TEST(PrintfInvalid, FieldsAndPositionsBeyondTheLimits) {
  EXPECT_EQ(F("%32767d|", 1).size(), 32768u);
  EXPECT_EQ(F("a%32768db", 1), "");
  EXPECT_EQ(F("%.32768d", 1), "");
  EXPECT_EQ(F("%99999999999d", 1), "");
  EXPECT_EQ(F("<%*d>", 32768, 1), "");
  EXPECT_EQ(F("<%*d>", -32768, 1), "");
  EXPECT_EQ(F("<%*d>", -2147483647 - 1, 1), "");
  EXPECT_EQ(F("<%.*d>", 40000, 1), "");
  EXPECT_EQ(F("<%2000$d>", 1), "");
  EXPECT_EQ(F("<%1025$d>", 1), "");
  EXPECT_EQ(F("<%*1025$d>", 1), "");
  EXPECT_EQ(F("<%.*4294967297$d>", 1), "");
  // A width argument resolved at output is checked there.
  EXPECT_EQ(F("a%1$*2$d b", 7, 40000), "");
  EXPECT_EQ(F("%d;%2$*3$d;", 7, 8, 32767).size(), 32770u);
}

// Pending specifications and argument slots beyond the first chunk.
TEST(PrintfTables, ManyPendingSpecificationsUpToTheLimit) {
  std::string format;
  for (int i = 0; i < 1024; i++) format += "%2$d";
  EXPECT_EQ(F(format.c_str(), 1, 7), std::string(1024, '7'));
  format += "%2$d";  // the 1025th waits beyond the table
  EXPECT_EQ(F(format.c_str(), 1, 7), "");
  std::string mixed;
  for (int i = 40; i >= 1; i--) mixed += "%" + std::to_string(i) + "$d,";
  EXPECT_EQ(F(mixed.c_str(), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
              26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40),
            "40,39,38,37,36,35,34,33,32,31,30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,"
            "4,3,2,1,");
}

TEST(PrintfCount, StoresTheOutputSoFarAtItsSize) {
  int32_t n32 = -1;
  char b[4];
  EXPECT_EQ(Bounded(b, 2, "abc%n", &n32), 3);
  EXPECT_EQ(n32, 3);
  EXPECT_STREQ(b, "a");
  int8_t n8 = 0;
  int16_t n16 = 0;
  int64_t n64 = 0;
  int32_t nl = 0;
  EXPECT_EQ(F("%300d%hhn%hn%lln%ln%n", 1, &n8, &n16, &n64, &nl, nullptr).size(), 300u);
  EXPECT_EQ(n8, (int8_t)300);
  EXPECT_EQ(n16, 300);
  EXPECT_EQ(n64, 300);
  EXPECT_EQ(nl, 300);
  EXPECT_EQ(F("%5n|", &n32), "|");
}

std::u16string WOnce(const char16_t* format, ...) {
  char16_t buffer[256];
  va_list va;
  va_start(va, format);
  int32_t n = btk_vswprintf(buffer, 256, format, va);
  va_end(va);
  return std::u16string(buffer, (size_t)n);
}

class PrintfReports : public ::testing::Test {
 protected:
  StrictMode strict_;
};

TEST_F(PrintfReports, FormatErrorsInStrictMode) {
  EXPECT_EQ(Once("%hs", "x"), "x");
  EXPECT_EQ(Once("%y"), "");
  EXPECT_EQ(Once("%1$d %1$c", 1), "1 \x01");
  EXPECT_EQ(Once("%d%*1$d", 3, 4), "3  4");
  auto log = Reports::Take();
  ASSERT_EQ(log.size(), 4u);
  const std::string at = " @basictk/baselib/srcrtl/btkprintf:1819";
  EXPECT_EQ(log[0], "btk_vsnprintf: invalid modifier and specifier combination" + at);
  EXPECT_EQ(log[1], "btk_vsnprintf: invalid format specification" + at);
  EXPECT_EQ(log[2], "btk_vsnprintf: redefinition of specifier" + at);
  EXPECT_EQ(log[3], "btk_vsnprintf: incorrect type of argument for variable width or precision" + at);
}

TEST_F(PrintfReports, InvalidMultibyteLiteralIsReportedAndCopied) {
  EXPECT_EQ(Once("a\xFF%d\xC3\xA9", 1),
            "a\xFF"
            "1\xC3\xA9");
  auto log = Reports::Take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("btk_vsnprintf: invalid multibyte character sequence", 0), 0u);
}

TEST_F(PrintfReports, TheSixteenBitEngineNamesItself) {
  EXPECT_EQ(WOnce(u"%q"), u"");
  auto log = Reports::Take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("btk_vswprintf: invalid format specification", 0), 0u);
}

TEST(PrintfReportsOff, FormatErrorsAreSilentOverlapIsNot) {
  Reports::Install();
  int32_t saved = btk_printf_strict;
  btk_printf_strict = 0;
  Reports::Take();
  EXPECT_EQ(Once("%hs|%y", "x"), "x");
  EXPECT_TRUE(Reports::Take().empty());

  // The destination handed back as an argument: reported, then printed as
  // the text so far.
  char b[32];
  EXPECT_EQ(Bounded(b, sizeof b, "ab%s", b), 4);
  EXPECT_STREQ(b, "abab");
  auto log = Reports::Take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("btk_vsnprintf: I/O buffers overlapping is not allowed", 0), 0u);
  // Cut buffer: the text so far ends at the last element.
  memset(b, 'z', sizeof b);
  EXPECT_EQ(Bounded(b, 4, "abcdef%s", b), 9);
  EXPECT_STREQ(b, "abc");
  // At the start nothing has been written yet: no report.
  strcpy(b, "xy");
  EXPECT_EQ(Bounded(b, sizeof b, "%s", b), 2);
  EXPECT_EQ(Reports::Take().size(), 1u);
  btk_printf_strict = saved;
}

TEST(PrintfReportsOff, StrictModeIsReadOnceAtTheFirstReport) {
  Reports::Install();
  int32_t saved = btk_printf_strict;
  btk_printf_strict = -1;
  setenv("BTK_USE_STRICT_PRINTF", "", 1);
  Reports::Take();
  Once("%y");
  EXPECT_EQ(btk_printf_strict, 1);
  unsetenv("BTK_USE_STRICT_PRINTF");
  Once("%y");
  EXPECT_EQ(Reports::Take().size(), 2u);

  btk_printf_strict = -1;
  Once("%y");
  EXPECT_EQ(btk_printf_strict, 0);
  setenv("BTK_USE_STRICT_PRINTF", "1", 1);
  Once("%y");
  EXPECT_TRUE(Reports::Take().empty());
  unsetenv("BTK_USE_STRICT_PRINTF");
  btk_printf_strict = saved;
}

TEST(PrintfParser, SizePrefixesSetClassMasksAndBits) {
  struct Case {
    const char* text;
    int consumed;
    uint32_t flags;
  } cases[] = {
      {"hd", 1, 0x04000002u},   {"hhd", 2, 0x04000001u},  {"ld", 1, 0xCF000004u},   {"lld", 2, 0x4C000008u},
      {"Lf", 1, 0x4C000008u},   {"zd", 1, 0x04000008u},   {"ws", 1, 0x83000004u},   {"I8d", 2, 0x04000001u},
      {"I16d", 3, 0x04000002u}, {"I32d", 3, 0x04000000u}, {"I64d", 3, 0x04000008u}, {"I1d", 2, 0x04000000u},
      {"Id", 1, 0x04000000u},   {"Ns", 1, 0x01000010u},   {"Nls", 2, 0x01000014u},  {"Pws", 2, 0x01000024u},
      {"Us", 1, 0x01000040u},   {"U8s", 2, 0x01000040u},  {"U16s", 3, 0x83000084u}, {"Uls", 2, 0x83000084u},
      {"U32s", 3, 0x83000100u}, {"U1d", 2, 0x04000000u},  {"U3x", 2, 0x04000000u},
  };
  for (const Case& c : cases) {
    uint32_t flags = 0;
    const char* end = btk_printf_parse_size(c.text, &flags);
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
    std::u16string wide(c.text, c.text + strlen(c.text));
    flags = 0;
    EXPECT_EQ(btk_wprintf_parse_size(wide.c_str(), &flags) - wide.c_str(), c.consumed) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
  }
}

}  // namespace
