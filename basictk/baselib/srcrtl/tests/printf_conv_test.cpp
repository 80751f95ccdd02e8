// The pieces of the printf engines: integers, floating numbers, characters,
// narrow and 16-bit strings, paths; and the 16-bit engine's own forms.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/tests/printf_test_support.h"
#include "runtime/memory/memmgr/memmgr.h"

using printf_test::F;
using printf_test::W;

namespace {

std::string Glibc(const char* format, ...) {
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int n = vsnprintf(nullptr, 0, format, va);
  std::string text((size_t)n + 1, '\0');
  vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  va_end(va);
  text.resize((size_t)n);
  return text;
}

TEST(PrintfIntegers, PrecisionPrefixAndBase) {
  struct Case {
    const char* format;
    unsigned value;
    const char* expected;
  } cases[] = {
      {"%.5x", 255, "000ff"},
      {"%#.5x", 255, "0x000ff"},
      {"%#.5o", 8, "00010"},
      {"%.0x", 0, ""},
      {"%#.0o", 0, "0"},
      {"%#o", 0, "0"},
      {"%#.3o", 8, "010"},
      {"%o", 0xFFFFFFFFu, "37777777777"},
      {"%X", 0xABCDEFu, "ABCDEF"},
      {"%u", 4294967295u, "4294967295"},
      {"%d", 100, "100"},
      {"%d", 9, "9"},
      {"%d", 10, "10"},
      {"%.10u", 12345, "0000012345"},
  };
  for (const Case& c : cases) EXPECT_EQ(F(c.format, c.value), c.expected) << c.format;
  EXPECT_EQ(F("%lld|%llu", INT64_MIN, UINT64_MAX), "-9223372036854775808|18446744073709551615");
  EXPECT_EQ(F("%#llo", UINT64_MAX), "01777777777777777777777");
}

TEST(PrintfIntegers, FormatIntDirectly) {
  btk_printf_arg arg = {0x04002000u, {-1234}};
  btk_printf_spec spec = {};
  spec.precision = 6;
  spec.base = 10;
  spec.conversion = 'd';
  spec.flags = arg.flags | BTK_PF_ZERO;
  spec.argument = &arg;
  char buffer[BTK_PRINTF_CONV_BUFFER];
  char* end = buffer + sizeof buffer;
  EXPECT_EQ(btk_printf_format_int(&spec, &end), 4);
  EXPECT_EQ(std::string(end, 4), "1234");
  EXPECT_EQ(spec.sign, '-');
  EXPECT_EQ(spec.min_digits, 6);
  EXPECT_EQ(spec.flags & BTK_PF_ZERO, 0u);
}

TEST(PrintfFloating, Styles) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"%.2f", 0.001, "0.00"},
      {"%.0f", 0.6, "1"},
      {"%#.0f", 3.0, "3."},
      {"%f", 1e-31, "0.000000"},
      {"%f", -1e-31, "0.000000"},
      {"%e", 0.0, "0.000000e+00"},
      {"%e", 1e100, "1.000000e+100"},
      {"%.0e", 12345, "1e+04"},
      {"%#.0e", 12345, "1.e+04"},
      {"%g", 100000, "100000"},
      {"%g", 1e6, "1e+06"},
      {"%g", 0.0001, "0.0001"},
      {"%g", 0.00001, "1e-05"},
      {"%#g", 1.5, "1.50000"},
      {"%G", 1e-10, "1E-10"},
      {"%f", INFINITY, "inf"},
      {"%F", -INFINITY, "-INF"},
      {"%+f", INFINITY, "+inf"},
      {"%05f", NAN, "00nan"},
      {"%e", -NAN, "nan"},
      {"%E", NAN, "NAN"},
      {"%.3f", 9.9996, "10.000"},
      {"%.2e", 9.996, "1.00e+01"},
      {"%g", 0.0, "0"},
      {"%#g", 0.0, "0.00000"},
      {"%#g", 100000, "100000."},
      {"%.3g", 1234567, "1.23e+06"},
      {"%+.1f", -0.04, "-0.0"},
      {"%.0f", 0.5, "1"},
      {"%.0f", -0.5, "-1"},
      {"%.0f", 1.5, "2"},
      {"%.0f", 2.5, "2"},
      {"%.1f", 0.25, "0.2"},
      {"%010.3f", -3.14159, "-00003.142"},
      {"% .2e", 1234.5, " 1.23e+03"},
      {"%-8.1f|", 2.0, "2.0     |"},
      {"%g", 1e-30, "1e-30"},
      {"%e", -0.0, "0.000000e+00"},
      {"%.1g", 0.95, "0.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(F(c.format, c.value), c.expected) << c.format << " of " << c.value;
}

// Values whose digits sit close to a rounding boundary: the short path must
// hand them to the exact one, and large fixed values keep every digit.
TEST(PrintfFloating, CloseCallsAreCorrectlyRounded) {
  struct Case {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"%.7e", 896346.245, "8.9634624e+05"},
      {"%.2f", 960310.245, "960310.24"},
      {"%.2f", 991460.605, "991460.60"},
      {"%.1f", 0.049999999999999996, "0.0"},
      {"%.0f", 1000000000000001.5, "1000000000000002"},
      {"%.0f", 1000000000000002.5, "1000000000000002"},
      {"%.1f", 1e15 + 0.25, "1000000000000000.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F(c.format, c.value), c.expected) << c.format << " of " << c.value;
    EXPECT_EQ(F(c.format, c.value), Glibc(c.format, c.value)) << c.format << " of " << c.value;
  }
}

// Precisions that need more than the 512-element buffers: the text is
// exact, and built outside the buffers.
TEST(PrintfFloating, LargePrecisionsMatchTheExactDecimalExpansion) {
  const char* formats[] = {"%.400f", "%.600f", "%.1000e", "%#.700g", "%.32767f", "%.32767e", "%-.2000g"};
  const double values[] = {1.0 / 3, 1e308, -2.5e-7, 123456789.125, 0x1.fffffffffffffp+1023, 1e-30};
  for (const char* format : formats)
    for (double v : values) EXPECT_EQ(F(format, v), Glibc(format, v)) << format << " of " << v;
  EXPECT_EQ(W(u"%.1000f", 0.1).size(), 1002u);
}

TEST(PrintfCharacters, NarrowAndWide) {
  EXPECT_EQ(F("%c%c", 'a', 0x1FF), "a\xFF");
  EXPECT_EQ(F("%3c|%-3c|", 'x', 'y'), "  x|y  |");
  EXPECT_EQ(F("%+c", 'x'), "x");
  std::string nul = F("a%cb", 0);
  EXPECT_EQ(nul, std::string("a\0b", 3));
  // A lone surrogate has no narrow form: an empty piece.
  EXPECT_EQ(F("[%C]", 0xD800), "[]");
  EXPECT_EQ(F("[%3C]", 0xD800), "[   ]");
}

TEST(PrintfStrings, NarrowPrecisionAndNull) {
  EXPECT_EQ(F("%.3s", "abcdef"), "abc");
  EXPECT_EQ(F("%.10s", "abc"), "abc");
  EXPECT_EQ(F("%s", (char*)nullptr), "(null)");
  EXPECT_EQ(F("%.3s", (char*)nullptr), "(nu");
  EXPECT_EQ(F("%S", (char16_t*)nullptr), "(null)");
  EXPECT_EQ(F("%8s|%-8s|", "ab", "cd"), "      ab|cd      |");
  EXPECT_EQ(F("%05s", "ab"), "000ab");
}

TEST(PrintfStrings, WideMadeNarrow) {
  EXPECT_EQ(F("%ls", u"a\u00e9\u4e2d"), "a\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(F("%ls", u"\U0001F600"), "\xF0\x9F\x98\x80");
  // The precision counts bytes of the result and never splits a character.
  EXPECT_EQ(F("%.2ls|", u"a\u00e9"), "a|");
  EXPECT_EQ(F("%.3ls|", u"a\u00e9"), "a\xC3\xA9|");
  EXPECT_EQ(F("%.0ls|", u"abc"), "|");
  // Longer than the conversion buffer: a heap copy, with and without a
  // precision.
  std::u16string longer(700, u'\u00e9');
  std::string expected;
  for (int i = 0; i < 700; i++) expected += "\xC3\xA9";
  EXPECT_EQ(F("%ls", longer.c_str()), expected);
  EXPECT_EQ(F("%.600ls", longer.c_str()), expected.substr(0, 600));
  EXPECT_EQ(F("%.511ls", longer.c_str()), expected.substr(0, 510));
  EXPECT_EQ(F("%.1001ls", longer.c_str()), expected.substr(0, 1000));
}

TEST(PrintfPaths, SeparatorsAndTheByteLimit) {
  EXPECT_EQ(F("%pf", "a/b|c"), "a\\b\\c");
  EXPECT_EQ(F("%pd|", "c:/x/"), "c:\\x\\|");
  EXPECT_EQ(F("[%pf]", (char*)nullptr), "[]");
  EXPECT_EQ(F("[%8pf]", "a/b"), "[     a\\b]");
  EXPECT_EQ(F("[%.2pf]", "a/b"), "[a\\]");
  std::string path(600, 'p');
  EXPECT_EQ(F("%pf", path.c_str()), path.substr(0, 511));
  // A character that would pass 511 bytes is left out whole.
  std::string mb = std::string(510, 'q') + "\xC3\xA9" + "tail";
  EXPECT_EQ(F("%pf", mb.c_str()), std::string(510, 'q'));
  char copy[BTK_PRINTF_PATH_BUFFER];
  btk_printf_path_copy(copy, "");
  EXPECT_STREQ(copy, "");
  btk_printf_path_copy(copy, "\xC3\xA9/|");
  EXPECT_STREQ(copy, "\xC3\xA9\\\\");
  // Named only by position, the path is read at the end and printed as it is.
  EXPECT_EQ(F("%2$s %1$pf", "a/b", "x"), "x a\\b");
  EXPECT_EQ(F("%2$pf %1$s", "x", "a/b"), "a/b x");
}

TEST(PrintfSixteenBit, PiecesInUnits) {
  EXPECT_EQ(W(u"%d|%5.1f|%x|%s|%S|%c|%C", -12, 2.25, 255u, "n", u"w", 'c', (int)u'\u4e2d'),
            u"-12|  2.2|ff|n|w|c|\u4e2d");
  // The precision of narrow text counts characters, of 16-bit text units.
  EXPECT_EQ(W(u"%.3s|", "\xC3\xA9\xC3\xA8\xC3\xAA"), u"\u00e9\u00e8\u00ea|");
  EXPECT_EQ(W(u"%.2s|", "\xC3\xA9\xC3\xA8\xC3\xAA"), u"\u00e9\u00e8|");
  EXPECT_EQ(W(u"%.0s|", "abc"), u"|");
  EXPECT_EQ(W(u"%.2S|", u"abc"), u"ab|");
  EXPECT_EQ(W(u"%s|%S|%.2s", (char*)nullptr, (char16_t*)nullptr, (char*)nullptr), u"(null)|(null)|(n");
  // A character beyond the basic plane keeps both of its units.
  EXPECT_EQ(W(u"%s|%.1s|%.2s", "\xF0\x9F\x98\x80",
              "\xF0\x9F\x98\x80"
              "a",
              "a\xF0\x9F\x98\x80"
              "b"),
            u"\U0001F600|\U0001F600|a\U0001F600");
  // Illegal narrow text, and a byte that is no character alone, print empty.
  EXPECT_EQ(W(u"[%s][%.2s]", "a\xFF", "\xC3"), u"[][]");
  EXPECT_EQ(W(u"%c", 0xE9), u"\xFFFF");
  EXPECT_EQ(W(u"%F|%e", -INFINITY, NAN), u"-INF|nan");
  EXPECT_EQ(W(u"%#lx|%p|%pf", 255u, nullptr, "a/b"), u"0xff|0x0|a\\b");
  EXPECT_EQ(W(u"%2$s%1$s", "a", "b"), u"ba");
  // A code above 127 in the format's literal text is copied as it is.
  EXPECT_EQ(W(u"\u00e9%d\U0001F600", 1),
            u"\u00e9"
            u"1\U0001F600");
}

TEST(PrintfSixteenBit, BoundsAndOverlap) {
  char16_t b[8];
  for (char16_t& u : b) u = u'#';
  auto call = [&](int64_t size, const char16_t* format, ...) {
    va_list va;
    va_start(va, format);
    int32_t n = btk_vswprintf(b, size, format, va);
    va_end(va);
    return n;
  };
  EXPECT_EQ(call(4, u"%s", "abcdef"), 6);
  EXPECT_EQ(std::u16string(b), u"abc");
  EXPECT_EQ(b[4], u'#');
  EXPECT_EQ(call(0, u"xyz"), 3);
  EXPECT_EQ(b[0], u'a');

  printf_test::Reports::Install();
  printf_test::Reports::Take();
  EXPECT_EQ(call(8, u"ab%S", b), 4);
  EXPECT_EQ(std::u16string(b), u"abab");
  // A narrow text at the destination cannot be read back: printed empty.
  EXPECT_EQ(call(8, u"ab%s|", b), 3);
  EXPECT_EQ(std::u16string(b), u"ab|");
  EXPECT_EQ(printf_test::Reports::Take().size(), 2u);
}

}  // namespace
