// The scanf engine: the grammar (positions, sizes, scan sets), every
// conversion with its limits and failures, the FILE source with its
// give-back, the wide entries, and agreement with glibc's sscanf on the
// inputs where the two grammars agree. Deliberate departures from glibc
// are tests of their own, named "Departure...".
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkscanf.h"
#include "tests/support/temp_file.h"

namespace {

// Scans text with the engine over a string source; *consumed receives the
// engine's byte count.
int32_t ScanCount(const char* text, int32_t* consumed, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* start = const_cast<char*>(text);
  // The end pointer rests on the terminating zero, so that byte lies outside the input, and the
  // end of the text is found by position and not by value.
  btk_scan_source source = {nullptr, start, start, start + strlen(text)};
  int32_t result = btk_scan_engine(&source, &btk_port_table.string_sink, format, args, consumed);
  va_end(args);
  return result;
}

// Comparing bits tells -0.0 from 0.0, which == calls equal, and lets two NaNs with the same
// payload match. The copy through memcpy avoids reading the double through a pointer of another
// type.
uint64_t Bits(double d) {
  uint64_t u;
  memcpy(&u, &d, 8);
  return u;
}

// An overload for float, so that a float argument is compared in its own 32 bits and is not
// widened to double first.
uint32_t Bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// Reads from the current position to the end of the file, so it shows what a scan left unread but
// also uses it up: a scan after it finds no input.
std::string Rest(FILE* f) {
  std::string out;
  // c must be an int, since EOF has to stay distinct from a byte 0xFF.
  for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

int32_t FileScan(FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t r = btk_vfscanf(f, format, args);
  va_end(args);
  return r;
}

// Text and format are 16-bit here, but the targets keep the types their conversions ask for: a %s
// still needs a char buffer.
int32_t WideScan(const char16_t* text, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t r = btk_vswscanf(text, format, args);
  va_end(args);
  return r;
}

// ------------------------------------------------------------- integers

TEST(ScanInteger, PinnedExamples) {
  // The start values are ones that no case expects, so a target or count that was not written
  // shows up.
  int32_t v = -99, n = -1;
  EXPECT_EQ(ScanCount("  42", &n, "%d", &v), 1);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(btk_sscanf("abc", "%d", &v), 0);
  // Input that ends before any field gives -1, while the mismatch on "abc" above gives 0.
  EXPECT_EQ(btk_sscanf("", "%d", &v), -1);

  struct Case {
    const char* text;
    const char* format;
    int32_t value;
    // Bytes taken from the text, without the byte that stopped the number. "0x10" under %d stops
    // at the x and consumes 1; "08" under %i turns octal at the zero, cannot use the 8, and also
    // consumes 1.
    int32_t consumed;
  } cases[] = {
      {"0x1f", "%i", 31, 4},   {"017", "%i", 15, 3},     {"-12", "%i", -12, 3},
      {"0x1F", "%x", 31, 4},   {"0x10", "%d", 0, 1},     {"12345", "%3d", 123, 3},
      {"7ff", "%X", 0x7ff, 3}, {"777", "%o", 0777, 3},   {"08", "%i", 0, 1},
      {"-0005", "%d", -5, 5},  {"+17", "%u", 17, 3},     {"42", "%y", 42, 2},  // any other letter reads as %d
      {"-0x1f", "%i", -31, 5}, {"0x0001f", "%x", 31, 7},
  };
  for (const Case& c : cases) {
    // Set again in each round, so that a value left by the previous case cannot pass for this one.
    v = -99;
    n = -1;
    EXPECT_EQ(ScanCount(c.text, &n, c.format, &v), 1) << c.format << " on " << c.text;
    EXPECT_EQ(v, c.value) << c.format << " on " << c.text;
    EXPECT_EQ(n, c.consumed) << c.format << " on " << c.text;
  }
}

TEST(ScanInteger, LeadingZerosDoNotCountAgainstTheLimit) {
  // With the 5 this makes 41 characters, more than the 31 at which IntegersStopAfter31Characters
  // sees a number end, so the zeros must be left out of that limit.
  std::string forty_zeros(40, '0');
  int32_t v = 0, n = 0;
  EXPECT_EQ(ScanCount((forty_zeros + "5").c_str(), &n, "%d", &v), 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(n, 41);
  // A width still bounds zeros and digits together.
  EXPECT_EQ(ScanCount("0005", &n, "%3d", &v), 1);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(n, 3);
  // The width is spent on the forty zeros, so the 5 stays unread and the value is 0.
  EXPECT_EQ(ScanCount((forty_zeros + "5").c_str(), &n, "%40d", &v), 1);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(n, 40);
}

TEST(ScanInteger, StoresTheWidthOfItsSize) {
  unsigned char bytes[16];
  // The same byte array serves for every size, since the format alone decides how many bytes are
  // stored. It is refilled with 0xAA first, and -1 stores 0xFF in each byte it covers.
  auto scan = [&](const char* text, const char* format) {
    memset(bytes, 0xAA, sizeof bytes);
    return btk_sscanf(text, format, bytes);
  };
  struct Case {
    const char* format;
    int width;
  } cases[] = {{"%hhd", 1}, {"%I8d", 1}, {"%hd", 2},  {"%I16d", 2}, {"%d", 4},    {"%ld", 4},  {"%I32d", 4},
               {"%wd", 4},  {"%D", 4},   {"%lld", 8}, {"%I64d", 8}, {"%Ld", 8},   {"%jd", 8},  {"%zd", 8},
               {"%td", 8},  {"%Nd", 4},  {"%Pd", 4},  {"%U8d", 4},  {"%U16d", 4}, {"%U32d", 4}};
  for (const Case& c : cases) {
    ASSERT_EQ(scan("-1", c.format), 1) << c.format;
    for (int i = 0; i < c.width; ++i) EXPECT_EQ(bytes[i], 0xFF) << c.format << " byte " << i;
    // The first byte past the target must keep its fill. The widest case stores 8 bytes, so this
    // index stays inside the 16.
    EXPECT_EQ(bytes[c.width], 0xAA) << c.format;
  }
  uint64_t p = 0;
  // %p reads hexadecimal with or without the "0x" and stores 8 bytes; the second value needs 48
  // bits, so a 32-bit store would show.
  EXPECT_EQ(btk_sscanf("7ff0", "%p", &p), 1);
  EXPECT_EQ(p, 0x7ff0u);
  EXPECT_EQ(btk_sscanf("0xFFFFFFFFFFFF", "%p", &p), 1);
  EXPECT_EQ(p, 0xFFFFFFFFFFFFu);
  uint64_t big = 0;
  // The largest 64-bit value has 20 digits, which is within the character limit, and must not be
  // clipped to the signed maximum.
  EXPECT_EQ(btk_sscanf("18446744073709551615", "%llu", &big), 1);
  EXPECT_EQ(big, UINT64_MAX);
}

TEST(ScanInteger, FailuresAndWhatStaysUnread) {
  int32_t v = 5, n = -1;
  char rest[8] = "";
  // A sign alone is no number; it goes back.
  EXPECT_EQ(ScanCount("-x", &n, "%d", &v), 0);
  // The sign was read and then returned, so it is not in the count.
  EXPECT_EQ(n, 0);
  // A refused "0x" prefix gives back only the x: the zero is lost.
  EXPECT_EQ(ScanCount("0xg", &n, "%x%s", &v, rest), 0);
  // The failed %x ends the scan before %s is tried, which is why rest stays empty and the result
  // is 0. The count of 1 is the lost zero.
  EXPECT_EQ(n, 1);
  // The byte that ends a number is the next one read.
  EXPECT_EQ(btk_sscanf("0x10", "%d%s", &v, rest), 2);
  EXPECT_STREQ(rest, "x10");
  EXPECT_EQ(btk_sscanf("12x", "%d%c", &v, rest), 2);
  // %c stores no terminator, so just the first byte is compared; the "10" of the earlier scan
  // still follows it.
  EXPECT_EQ(rest[0], 'x');
}

// ------------------------------------------------------------- floating

TEST(ScanFloat, PinnedExamples) {
  float f = 0;
  double d = 0;
  int32_t n = -1;
  EXPECT_EQ(btk_sscanf("0.0005", "%f", &f), 1);
  EXPECT_EQ(f, 0.0005f);
  EXPECT_EQ(btk_sscanf("1.5e3", "%lf", &d), 1);
  EXPECT_EQ(d, 1500.0);
  char rest[8] = "";
  EXPECT_EQ(ScanCount("1e", &n, "%f", &f), 1);
  EXPECT_EQ(f, 1.0f);
  // The 'e' was read in search of an exponent, found no digit and went back, so it is not counted.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(btk_sscanf("1e+x", "%f%s", &f, rest), 2);
  // Two bytes had to go back here, the 'e' and the sign, and in the order in which they stood.
  EXPECT_STREQ(rest, "e+x");
  // A value that no input here spells, to show that a refused text leaves the target alone.
  f = 7;
  EXPECT_EQ(btk_sscanf("-nan", "%f", &f), 0);
  EXPECT_EQ(f, 7.0f);
  // Input that ends inside the word is a matching failure (0), not an input failure (-1), because
  // bytes had already been read.
  EXPECT_EQ(btk_sscanf("na", "%f", &f), 0);
  EXPECT_EQ(btk_sscanf("nax", "%f%s", &f, rest), 0);
}

TEST(ScanFloat, NanIsAQuietNanNotInfinity) {
  double d = 0;
  float f = 0;
  EXPECT_EQ(btk_sscanf("nan", "%lf", &d), 1);
  EXPECT_TRUE(isnan(d));
  // This mask is the top bit of a double's fraction, which is set in a quiet NaN and clear in a
  // signalling one.
  EXPECT_EQ(Bits(d) & 0x0008000000000000u, 0x0008000000000000u);  // quiet
  EXPECT_EQ(btk_sscanf("NaN", "%f", &f), 1);
  EXPECT_TRUE(isnan(f));
  // These are the bits of positive infinity as a float.
  EXPECT_NE(Bits(f), 0x7F800000u);
}

TEST(ScanFloat, DroppedZerosAreFoldedIntoTheExponent) {
  struct Case {
    const char* text;
    double value;
    // Counts the text as written, including zeros that the engine drops. "0.05e2" loses two zeros
    // after the point, so its 5 gets the exponent 2 - 2 = 0 and reads as 5.0, yet 6 bytes are
    // consumed.
    int32_t consumed;
  } cases[] = {
      {"0.0005", 0.0005, 6},
      {"0.05e2", 5.0, 6},
      {"000.5", 0.5, 5},
      {"1.5e-005", 1.5e-5, 8},
      {"-0.000125e+3", -0.125, 12},
      {"10.05", 10.05, 5},
      {"1e0", 1.0, 3},
      {"0.0e5", 0.0, 5},
      {"+.5", 0.5, 3},
      {"5.", 5.0, 2},
      {"1.5.3", 1.5, 3},
      {"1e5e", 1e5, 3},
      {"0.001e-99999999999", 0.0, 18},  // the folded exponent does not wrap
      {"0.001e99999999999", HUGE_VAL, 17},
  };
  for (const Case& c : cases) {
    // Not 0, since several cases expect 0.0 and would otherwise pass without a store.
    double d = -1;
    int32_t n = -1;
    EXPECT_EQ(ScanCount(c.text, &n, "%lf", &d), 1) << c.text;
    EXPECT_EQ(d, c.value) << c.text;
    EXPECT_EQ(n, c.consumed) << c.text;
  }
  // A hundred zeros after the point and a width beyond the buffer.
  std::string tiny = "0." + std::string(100, '0') + "123";
  double d = 0;
  EXPECT_EQ(btk_sscanf(tiny.c_str(), "%lf", &d), 1);
  // The 1 is the 101st digit after the point, hence 1.23e-101. The text is 105 bytes long.
  EXPECT_EQ(d, 1.23e-101);
  // The width of 200 is above the 127 characters a number may take, and must neither widen that
  // limit nor change the result.
  EXPECT_EQ(btk_sscanf(tiny.c_str(), "%200lf", &d), 1);
  EXPECT_EQ(d, 1.23e-101);
}

TEST(ScanFloat, ZeroKeepsItsSign) {
  double d = 1;
  EXPECT_EQ(btk_sscanf("-0.0", "%lf", &d), 1);
  // A plain comparison would accept +0.0 here. In the next text, "-000", every digit is a leading
  // zero, and the sign must outlive their removal.
  EXPECT_EQ(Bits(d), Bits(-0.0));
  EXPECT_EQ(btk_sscanf("-000", "%lf", &d), 1);
  EXPECT_EQ(Bits(d), Bits(-0.0));
}

TEST(ScanDeparture, UpperCaseFloatConversionsStoreADouble) {
  // An upper-case letter sets the wide bit, which means a double target
  // for the floating conversions.
  for (const char* format : {"%E", "%F", "%G", "%lf", "%Lf", "%le"}) {
    double d = 0;
    EXPECT_EQ(btk_sscanf("2.5", format, &d), 1) << format;
    EXPECT_EQ(d, 2.5) << format;
  }
  // The double overlays both floats, so an 8-byte store through f[0] would destroy the 9 in f[1].
  union {
    float f[2];
    double d;
  } u = {{0, 9}};
  EXPECT_EQ(btk_sscanf("2.5", "%e", &u.f[0]), 1);
  EXPECT_EQ(u.f[0], 2.5f);
  EXPECT_EQ(u.f[1], 9.0f);  // a float target takes 4 bytes only
}

// ------------------------------------------------------------- text

TEST(ScanText, WordsCharactersAndSets) {
  char s[16];
  struct Case {
    const char* text;
    // A ']' placed first, or right after the '^', is a member and does not close the set. A '-' at
    // the end is a plain character, and in the backward range "z-a" it is one too: "z-ab" matches
    // z, - and a, then stops at the b.
    const char* format;
    const char* expect;
  } cases[] = {
      {"ab cd", "%s", "ab"},
      {"abcdef", "%3s", "abc"},
      {"  \tx", "%s", "x"},
      {"abcd", "%[a-c]", "abc"},
      {"x,y", "%[^,]", "x"},
      {"]a]b", "%[]a]", "]a]"},
      {"z-ab", "%[z-a]", "z-a"},
      {"a-b", "%[a-]", "a-"},
      {"b^a", "%[^]a]", "b^"},
      {"abc", "%2[abc]", "ab"},
      {"\xC3\xA9x y", "%s", "\xC3\xA9x"},
  };
  for (const Case& c : cases) {
    // With the buffer full of 'Q', a missing terminator makes the string comparison fail.
    memset(s, 'Q', sizeof s);
    EXPECT_EQ(btk_sscanf(c.text, c.format, s), 1) << c.format << " on " << c.text;
    EXPECT_STREQ(s, c.expect) << c.format << " on " << c.text;
  }
  // A set must match at least one byte; none is a mismatch, not an empty string.
  EXPECT_EQ(btk_sscanf("q", "%[a-c]", s), 0);

  memset(s, 'Q', sizeof s);
  // Unlike %s and %d, %c does not skip white space, so the blank itself is stored.
  EXPECT_EQ(btk_sscanf(" x", "%c", s), 1);
  EXPECT_EQ(s[0], ' ');
  EXPECT_EQ(btk_sscanf("abcdef", "%3c", s), 1);
  EXPECT_EQ(std::string(s, 4), "abcQ");  // no terminator
  // Input shorter than the width still counts as one assigned field, as long as there was at least
  // one byte.
  EXPECT_EQ(btk_sscanf("ab", "%5c", s), 1);
  EXPECT_EQ(btk_sscanf("", "%c", s), -1);
}

TEST(ScanText, WideWordsDecodeUtf8) {
  char16_t w[8];
  // Every unit becomes 0x5555, so the zero checked in w[1] must have been written by the scan.
  memset(w, 0x55, sizeof w);
  EXPECT_EQ(btk_sscanf("\xC3\xA9 x", "%ls", w), 1);
  // The two bytes C3 A9 give one unit: 3 shifted left by 6, plus 0x29, is 0xE9.
  EXPECT_EQ(w[0], u'\u00E9');
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(btk_sscanf("a\xE4\xB8\xADz", "%S", w), 1);
  EXPECT_EQ(std::u16string(w), u"a\u4E2Dz");
  // A width counts characters, not bytes.
  EXPECT_EQ(btk_sscanf("\xC3\xA9\xC3\xA9\xC3\xA9", "%2ls", w), 1);
  EXPECT_EQ(std::u16string(w), u"\u00E9\u00E9");
  // A wide white-space character ends the word and stays unread.
  char rest[8];
  // E3 80 80 is U+3000. The engine needs all three bytes to see that it is white space, so all
  // three have to go back for the next conversion.
  EXPECT_EQ(btk_sscanf("ab\xE3\x80\x80z", "%ls%s", w, rest), 2);
  EXPECT_EQ(std::u16string(w), u"ab");
  EXPECT_STREQ(rest, "\xE3\x80\x80z");  // bytes of white space are all that %s skips
}

TEST(ScanText, WideCharactersTakeWhiteSpace) {
  // The 9s show which units were written: the width of 3 must leave the fourth alone.
  char16_t w[4] = {9, 9, 9, 9};
  EXPECT_EQ(btk_sscanf(" \xC3\xA9z", "%3lc", w), 1);
  EXPECT_EQ(w[0], u' ');
  EXPECT_EQ(w[1], u'\u00E9');
  EXPECT_EQ(w[2], u'z');
  EXPECT_EQ(w[3], 9);                          // no terminator
  EXPECT_EQ(btk_sscanf("\xC3", "%C", w), -1);  // cut inside a character
}

TEST(ScanText, InvalidUtf8EndsAWideConversionAsInputFailure) {
  char16_t w[8];
  int32_t n = -1;
  // In order: a byte that never occurs in UTF-8, a continuation byte without a lead, an overlong
  // '/', an overlong zero, the surrogate U+D800, U+110000 just above the last code point, and a
  // character cut short.
  const char* bad[] = {"\xFF", "a\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"};
  for (const char* text : bad) {
    // Cleared each time, because the value set by the previous text would satisfy the check below.
    errno = 0;
    EXPECT_EQ(btk_sscanf(text, "%ls", w), -1) << text;
    EXPECT_EQ(errno, 42) << text;
  }
  // Fields assigned before it still count; the count stops after the last
  // whole character.
  int32_t v = 0;
  EXPECT_EQ(ScanCount("5 ab\xFF", &n, "%d %ls", &v, w), 1);
  // The 5, the blank, the a and the b make 4; the invalid byte is not counted. The result is 1 and
  // not -1 because %d had already stored its field.
  EXPECT_EQ(n, 4);
}

TEST(ScanText, CharacterBeyondTheBmpTakesOneReplacementUnit) {
  char16_t w[4] = {9, 9, 9, 9};
  EXPECT_EQ(btk_sscanf("\xF0\x9F\x98\x80z", "%ls", w), 1);
  // U+1F600 does not fit one 16-bit unit. It is replaced, not split into a surrogate pair, so the
  // 'z' follows at once in w[1].
  EXPECT_EQ(w[0], 0xFFFD);
  EXPECT_EQ(w[1], u'z');
  EXPECT_EQ(w[2], 0);
}

TEST(ScanDeparture, WideSetStoresNarrowText) {
  // The wide flag has no effect on a scan set.
  char s[8];
  EXPECT_EQ(btk_sscanf("abc", "%l[a-z]", s), 1);
  // Had the letters been stored as 16-bit units, a zero byte would follow the 'a' on a
  // little-endian machine and the string would end there.
  EXPECT_STREQ(s, "abc");
}

// ------------------------------------------------------------- the engine

TEST(ScanEngine, PositionsAndSuppression) {
  int32_t a = 0, b = 0;
  // A suppressed field takes no argument and is not in the result: the 7 is read and dropped, and
  // a gets the 8.
  EXPECT_EQ(btk_sscanf("7 8", "%*d %d", &a), 1);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(btk_sscanf("", "%*d"), -1);
  // Fields are read in text order and the position just picks the target, so the 1 goes to b and
  // the 2 to a.
  EXPECT_EQ(btk_sscanf("1 2", "%2$d %1$d", &a, &b), 2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  // The sequential counter counts positional targets too: the %d after
  // %2$d is argument 2 again.
  a = b = 0;
  // Both conversions store into b, first 5 and then 6. The result counts stores, not distinct
  // targets, so it is 2 although a is untouched.
  EXPECT_EQ(btk_sscanf("5 6", "%2$d %d", &a, &b), 2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 6);
  // '&' is accepted and does nothing.
  EXPECT_EQ(btk_sscanf("9", "%&d", &a), 1);
  EXPECT_EQ(a, 9);
}

TEST(ScanEngine, PositionsBeyondTheSlotsAreInvalid) {
  int32_t a = 0;
  // Positions count from 1, so 0 names no argument.
  EXPECT_EQ(btk_sscanf("1", "%0$d", &a), -1);
  EXPECT_EQ(btk_sscanf("1", "%2049$d", &a), -1);
  EXPECT_EQ(btk_sscanf("1", "%65537$d", &a), -1);  // would wrap to 1 in 16 bits
  // Each of the three calls had a readable number in its text, so this shows that a refused
  // position stores nothing.
  EXPECT_EQ(a, 0);
}

TEST(ScanEngine, PositionsGrowTheSlotsOnTheStack) {
  // 200 arguments, the last one named by position; all are fetched in
  // order on the way.
  int32_t v[200] = {};
  // A va_list can only be walked in order, so all 200 addresses must really be passed: reaching
  // the last one fetches those between, although the format stores through just two.
  EXPECT_EQ(
      btk_sscanf("3 4", "%d %200$d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                 &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20], &v[21], &v[22], &v[23],
                 &v[24], &v[25], &v[26], &v[27], &v[28], &v[29], &v[30], &v[31], &v[32], &v[33], &v[34], &v[35], &v[36],
                 &v[37], &v[38], &v[39], &v[40], &v[41], &v[42], &v[43], &v[44], &v[45], &v[46], &v[47], &v[48], &v[49],
                 &v[50], &v[51], &v[52], &v[53], &v[54], &v[55], &v[56], &v[57], &v[58], &v[59], &v[60], &v[61], &v[62],
                 &v[63], &v[64], &v[65], &v[66], &v[67], &v[68], &v[69], &v[70], &v[71], &v[72], &v[73], &v[74], &v[75],
                 &v[76], &v[77], &v[78], &v[79], &v[80], &v[81], &v[82], &v[83], &v[84], &v[85], &v[86], &v[87], &v[88],
                 &v[89], &v[90], &v[91], &v[92], &v[93], &v[94], &v[95], &v[96], &v[97], &v[98], &v[99], &v[100],
                 &v[101], &v[102], &v[103], &v[104], &v[105], &v[106], &v[107], &v[108], &v[109], &v[110], &v[111],
                 &v[112], &v[113], &v[114], &v[115], &v[116], &v[117], &v[118], &v[119], &v[120], &v[121], &v[122],
                 &v[123], &v[124], &v[125], &v[126], &v[127], &v[128], &v[129], &v[130], &v[131], &v[132], &v[133],
                 &v[134], &v[135], &v[136], &v[137], &v[138], &v[139], &v[140], &v[141], &v[142], &v[143], &v[144],
                 &v[145], &v[146], &v[147], &v[148], &v[149], &v[150], &v[151], &v[152], &v[153], &v[154], &v[155],
                 &v[156], &v[157], &v[158], &v[159], &v[160], &v[161], &v[162], &v[163], &v[164], &v[165], &v[166],
                 &v[167], &v[168], &v[169], &v[170], &v[171], &v[172], &v[173], &v[174], &v[175], &v[176], &v[177],
                 &v[178], &v[179], &v[180], &v[181], &v[182], &v[183], &v[184], &v[185], &v[186], &v[187], &v[188],
                 &v[189], &v[190], &v[191], &v[192], &v[193], &v[194], &v[195], &v[196], &v[197], &v[198], &v[199]),
      2);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[199], 4);
  // The pointers passed on the way are fetched but never written through.
  for (int i = 1; i < 199; ++i) ASSERT_EQ(v[i], 0) << i;
}

TEST(ScanEngine, ResultsAtTheEndOfInputAndOnMismatch) {
  int32_t v = 0, w = 0;
  EXPECT_EQ(btk_sscanf("b5", "a%d", &v), 0);
  // The literal after the field finds no input, which does not take back the field already stored.
  EXPECT_EQ(btk_sscanf("5", "%d,", &v), 1);
  EXPECT_EQ(btk_sscanf("1", "%d %d", &v, &w), 1);
  // The literal fails for lack of input, hence -1; with "b5" above there was a byte and it
  // differed, hence 0.
  EXPECT_EQ(btk_sscanf("", "a%d", &v), -1);
  EXPECT_EQ(btk_sscanf("   ", "%d", &v), -1);
  EXPECT_EQ(btk_sscanf("1 x", "%d %d", &v, &w), 1);
  EXPECT_EQ(btk_sscanf("x", " x %d", &v), -1);  // white space in the format does not fail at the end
  // The format ending inside a specification.
  EXPECT_EQ(btk_sscanf("5", "%", &v), -1);
  // A broken specification gives -1 even though a good one stands before it, whereas input that
  // merely runs out after one field, as in "1" above, gives 1.
  EXPECT_EQ(btk_sscanf("5", "%d %l", &v, &w), -1);
  // A scan set without its ']'.
  char s[8];
  EXPECT_EQ(btk_sscanf("abc", "%[abc", s), -1);
}

TEST(ScanEngine, CountConversion) {
  int32_t v = 0, n = -1;
  // %n stores a count but does not add to the result, and it skips no white space: the blank after
  // 123 is not in the 3.
  EXPECT_EQ(btk_sscanf("123 ", "%d%n", &v, &n), 1);
  EXPECT_EQ(n, 3);
  int8_t n8 = 0;
  int16_t n16 = 0;
  int64_t n64 = -1;
  // "ab" and the two blanks make 4. The result is 0, since neither the suppressed word nor the
  // counts are assigned fields.
  EXPECT_EQ(btk_sscanf("ab  cd", "%*s %hhn%hn%lln", &n8, &n16, &n64), 0);
  EXPECT_EQ(n8, 4);
  EXPECT_EQ(n16, 4);
  // n64 started with all bits set, so reading 4 needs all 8 bytes to be stored.
  EXPECT_EQ(n64, 4);
  // %n needs no input, so an empty text is no failure here.
  EXPECT_EQ(btk_sscanf("", "%n", &n), 0);
}

TEST(ScanEngine, LiteralsAndPercent) {
  int32_t v = 0;
  EXPECT_EQ(btk_sscanf("%5", "%%%d", &v), 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(btk_sscanf("\xC3\xA9=7", "\xC3\xA9=%d", &v), 1);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(btk_sscanf("\xF0\x9F\x98\x80:8", "\xF0\x9F\x98\x80:%d", &v), 1);  // a four-byte literal
  EXPECT_EQ(v, 8);
  // The first byte, C3, agrees and the second does not; a literal that matches in part is still a
  // mismatch.
  EXPECT_EQ(btk_sscanf("\xC3\xA8=7", "\xC3\xA9=%d", &v), 0);
}

TEST(ScanDeparture, PercentDoesNotSkipWhiteSpace) {
  char c = 0;
  EXPECT_EQ(btk_sscanf(" %x", "%%%c", &c), 0);
  EXPECT_EQ(btk_sscanf("%x", "%%%c", &c), 1);
  EXPECT_EQ(c, 'x');
}

TEST(ScanEngine, ConsumedCountStopsAtTheMismatch) {
  int32_t v = 0, n = -1;
  // Both conversions may share v, because the second one fails on the 'a' and stores nothing.
  EXPECT_EQ(ScanCount("12 ab", &n, "%d %d", &v, &v), 1);
  // The 12 and the blank matched by the format's own blank; the 'a' is not counted.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ScanCount("key=x", &n, "key:%d", &v), 0);
  EXPECT_EQ(n, 3);
}

// ------------------------------------------------------------- sources

TEST(ScanSources, FileSourceLeavesTheStopByteInTheStream) {
  FILE* f = TempFileWith("12x 7");
  ASSERT_NE(f, nullptr);
  int32_t v = 0;
  EXPECT_EQ(FileScan(f, "%d", &v), 1);
  EXPECT_EQ(v, 12);
  // The engine must read the x to learn that the number is over, so it has to return it to the
  // stream.
  EXPECT_EQ(Rest(f), "x 7");
  fclose(f);
}

TEST(ScanSources, FileSourceGivesBackSeveralBytesInOrder) {
  FILE* f = TempFileWith("1e+x");
  ASSERT_NE(f, nullptr);
  double d = 0;
  EXPECT_EQ(FileScan(f, "%lf", &d), 1);
  EXPECT_EQ(d, 1.0);
  // Three bytes were read past the number. Standard C promises just one byte of push-back through
  // ungetc, so this needs more than a single plain ungetc.
  EXPECT_EQ(Rest(f), "e+x");
  fclose(f);

  f = TempFileWith("ab\xE3\x80\x80z");  // a wide white space given back whole
  ASSERT_NE(f, nullptr);
  char16_t w[4];
  EXPECT_EQ(FileScan(f, "%ls", w), 1);
  EXPECT_EQ(std::u16string(w), u"ab");
  EXPECT_EQ(Rest(f), "\xE3\x80\x80z");
  fclose(f);
}

TEST(ScanSources, FileSourceScansSeveralFields) {
  FILE* f = TempFileWith("  3.5 word 0x1F rest");
  ASSERT_NE(f, nullptr);
  double d = 0;
  char s[8];
  uint32_t x = 0;
  EXPECT_EQ(FileScan(f, "%lf %s %x", &d, s, &x), 3);
  EXPECT_EQ(d, 3.5);
  EXPECT_STREQ(s, "word");
  EXPECT_EQ(x, 0x1Fu);
  EXPECT_EQ(Rest(f), " rest");
  // Rest has read the file to its end, so there is no input left.
  EXPECT_EQ(FileScan(f, "%d", &x), -1);
  fclose(f);
}

TEST(ScanSources, StandardInputOfTheLayer) {
  // The layer's standard input is shared state and must be put back for whatever runs later. The
  // file is checked before the switch, so a failed check leaves the old stream in place.
  FILE* saved = btk_get_stdin();
  FILE* f = TempFileWith("8 nine");
  ASSERT_NE(f, nullptr);
  btk_port_table.set_stdin(f);
  auto scan = [](const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t r = btk_vscanf(format, args);
    va_end(args);
    return r;
  };
  int32_t v = 0;
  char word[8];
  EXPECT_EQ(scan("%d", &v), 1);
  EXPECT_EQ(v, 8);
  // A new call goes on where the last one stopped, since the position belongs to the stream.
  EXPECT_EQ(scan("%s", word), 1);
  EXPECT_STREQ(word, "nine");
  EXPECT_EQ(scan("%d", &v), -1);
  // Restored before the close, so that the layer is not left holding a closed FILE.
  btk_port_table.set_stdin(saved);
  fclose(f);
}

TEST(ScanSources, WideEntries) {
  int32_t v = 0;
  char s[8];
  EXPECT_EQ(WideScan(u"x=42 \u00E9", u"x=%d %s", &v, s), 2);
  EXPECT_EQ(v, 42);
  // The 16-bit character is narrowed to UTF-8 before the scan, so %s stores two bytes.
  EXPECT_STREQ(s, "\xC3\xA9");
  // A wide text longer than the 511-byte buffer is scanned whole.
  std::u16string long_text(600, u' ');
  // The digits sit behind 600 blanks, so a text cut at the buffer's size would hold no number and
  // give -1.
  long_text += u"77";
  EXPECT_EQ(WideScan(long_text.c_str(), u"%d", &v), 1);
  EXPECT_EQ(v, 77);
  // A lone surrogate cannot be narrowed: no input.
  const char16_t lone[] = {0xD800, u'1', 0};
  // The result is that of an empty text, although a readable 1 follows the surrogate.
  EXPECT_EQ(WideScan(lone, u"%d", &v), -1);

  FILE* f = TempFileWith("5 6");
  ASSERT_NE(f, nullptr);
  auto wide_file = [](FILE* file, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t r = btk_vfwscanf(file, format, args);
    va_end(args);
    return r;
  };
  int32_t a = 0, b = 0;
  EXPECT_EQ(wide_file(f, u"%d %d", &a, &b), 2);
  EXPECT_EQ(a + b, 11);
  fclose(f);
}

// ------------------------------------------------------------- departures

TEST(ScanDeparture, LongMeansThirtyTwoBits) {
  int64_t v = -1;
  EXPECT_EQ(btk_sscanf("5", "%ld", &v), 1);
  // The upper half keeps the ones of the initial -1. The value as written assumes a little-endian
  // machine.
  EXPECT_EQ(v, (int64_t)0xFFFFFFFF00000005);  // only the low 4 bytes written
}

TEST(ScanDeparture, IntegersStopAfter31Characters) {
  std::string digits(40, '1');
  int64_t v = 0;
  char rest[16];
  EXPECT_EQ(btk_sscanf(digits.c_str(), "%lld%s", &v, rest), 2);
  // 40 digits less the 31 taken leave 9. The number itself is not compared, as 31 ones do not fit
  // 64 bits.
  EXPECT_STREQ(rest, "111111111");
}

TEST(ScanDeparture, IntegerOverflowSaturates) {
  int32_t v = 0;
  // An overflowing number still counts as an assigned field; the caller sees no error in the
  // result.
  EXPECT_EQ(btk_sscanf("99999999999", "%d", &v), 1);
  EXPECT_EQ(v, INT32_MAX);
  EXPECT_EQ(btk_sscanf("-99999999999", "%d", &v), 1);
  EXPECT_EQ(v, INT32_MIN);
}

TEST(ScanDeparture, FloatsStopAfter127Characters) {
  std::string digits = "1." + std::string(200, '1');
  double d = 0;
  int32_t n = 0;
  EXPECT_EQ(ScanCount(digits.c_str(), &n, "%lf", &d), 1);
  // The 1, the point and 125 digits; the other 75 stay unread.
  EXPECT_EQ(n, 127);
  EXPECT_DOUBLE_EQ(d, 1.1111111111111111);
}

TEST(ScanDeparture, NoInfinityNoSignedNanNoHexFloats) {
  double d = 7;
  char rest[8];
  EXPECT_EQ(btk_sscanf("inf", "%lf", &d), 0);
  EXPECT_EQ(btk_sscanf("-nan", "%lf", &d), 0);
  EXPECT_EQ(btk_sscanf("0x1p3", "%lf%s", &d, rest), 2);
  EXPECT_EQ(d, 0.0);
  // The zero is a complete number, and the x that would begin a hex float is left for the next
  // conversion.
  EXPECT_STREQ(rest, "x1p3");
}

TEST(ScanDeparture, ExponentWithoutDigitsStaysUnread) {
  // glibc takes the 'e' and loses it; here it is the next byte read.
  double d = 0;
  char rest[8];
  EXPECT_EQ(btk_sscanf("100ergs", "%lf%s", &d, rest), 2);
  EXPECT_EQ(d, 100.0);
  EXPECT_STREQ(rest, "ergs");
}

TEST(ScanDeparture, RefusedHexPrefixIsAMatchingFailure) {
  // glibc stores 0 for "0xg"; here nothing is assigned.
  uint32_t x = 9;
  // The x and the g are there, but no hex digit follows the prefix.
  EXPECT_EQ(btk_sscanf("0xg", "%x", &x), 0);
  EXPECT_EQ(btk_sscanf("0x3", "%2x", &x), 0);  // a width that ends after the x
  // Checked once for both calls: neither refused prefix may touch the target.
  EXPECT_EQ(x, 9u);
}

// ------------------------------------------------------------- against glibc

// Integer texts: white space, sign, leading zeros, digits of the base, a
// stop byte. Values stay within 32 bits.
std::string RandomInteger(std::mt19937& rng, int base, bool hex_prefix = true) {
  static const char kDigits[] = "0123456789abcdef";
  // Up to two blanks in front.
  std::string s(rng() % 3, ' ');
  switch (rng() % 4) {
    case 0: s += '-'; break;
    case 1: s += '+'; break;
    default: break;
  }
  if (base == 16 && hex_prefix && rng() % 2) s += rng() % 2 ? "0x" : "0X";
  // Under %i these zeros switch a decimal text to octal, where an 8 or 9 ends the number early.
  // That is wanted, as both sides must stop at the same byte.
  s.append(rng() % 4, '0');
  // At most 7 hex digits stay below 2^28 and 9 decimal digits below 2^31, so saturation, a
  // departure of its own, plays no part.
  int digits = 1 + (int)(rng() % (base == 16 ? 7 : 9));
  for (int i = 0; i < digits; ++i) {
    char c = kDigits[rng() % base];
    s += (rng() % 2) ? c : (char)toupper(c);
  }
  static const char kStops[] = " ,;zq\0";
  // The sixth choice is the zero byte, at which c_str() ends the text, so some numbers run up to
  // the end of the input. None of the others is a digit in any base used here.
  s += kStops[rng() % 6];
  return s;
}

TEST(ScanAgainstGlibc, Integers) {
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(1135);
  struct Form {
    const char* ours;
    // Differs from ours for "%ld" alone, which stores 32 bits here and so has to be compared with
    // glibc's %d.
    const char* glibc;
    // The base of the generated digits, not of the conversion, so that %i meets decimal, hex and
    // octal texts.
    int base;
  } forms[] = {{"%d%n", "%d%n", 10},  {"%i%n", "%i%n", 10},   {"%i%n", "%i%n", 16},  {"%i%n", "%i%n", 8},
               {"%u%n", "%u%n", 10},  {"%x%n", "%x%n", 16},   {"%X%n", "%X%n", 16},  {"%o%n", "%o%n", 8},
               {"%ld%n", "%d%n", 10}, {"%4d%n", "%4d%n", 10}, {"%2x%n", "%2x%n", 16}};
  for (const Form& form : forms) {
    for (int i = 0; i < 400; ++i) {
      // A width that cuts "0x" short is a departure of its own.
      std::string text = RandomInteger(rng, form.base, strchr(form.ours, '2') == nullptr);
      // Both sides must start from equal values: when neither stores anything, the comparisons
      // below still have to hold.
      int32_t ours = -7, theirs = -7, our_n = -1, their_n = -1;
      int32_t r1 = btk_sscanf(text.c_str(), form.ours, &ours, &our_n);
      int r2 = sscanf(text.c_str(), form.glibc, &theirs, &their_n);
      ASSERT_EQ(r1, r2) << form.ours << " on '" << text << "'";
      ASSERT_EQ(ours, theirs) << form.ours << " on '" << text << "'";
      ASSERT_EQ(our_n, their_n) << form.ours << " on '" << text << "'";
    }
  }
  // Sizes against glibc's own sizes.
  for (int i = 0; i < 300; ++i) {
    std::string text = RandomInteger(rng, 10);
    // Values of up to nine digits do not fit a short or a signed char, so equality here also
    // covers how each side narrows them.
    short h1 = 1, h2 = 1;
    signed char c1 = 1, c2 = 1;
    long long q1 = 1, q2 = 1;
    ASSERT_EQ(btk_sscanf(text.c_str(), "%hd", &h1), sscanf(text.c_str(), "%hd", &h2)) << text;
    ASSERT_EQ(h1, h2) << text;
    ASSERT_EQ(btk_sscanf(text.c_str(), "%hhd", &c1), sscanf(text.c_str(), "%hhd", &c2)) << text;
    ASSERT_EQ(c1, c2) << text;
    ASSERT_EQ(btk_sscanf(text.c_str(), "%lld", &q1), sscanf(text.c_str(), "%lld", &q2)) << text;
    ASSERT_EQ(q1, q2) << text;
  }
}

// Decimal texts with sign, leading zeros, point and exponent, followed by
// a byte that cannot continue them.
std::string RandomDecimal(std::mt19937& rng, int max_digits) {
  std::string s(rng() % 2, ' ');
  if (rng() % 3 == 0) s += rng() % 2 ? '-' : '+';
  s.append(rng() % 3, '0');
  int before = (int)(rng() % (max_digits + 1));
  // Shares what is left, so that the chosen digits never exceed max_digits: with 25 allowed and 20
  // before the point, 0 to 5 follow it.
  int after = (int)(rng() % (max_digits + 1 - before));
  // Without this the text could have no chosen digit at all and be no number, for instance a lone
  // point.
  if (before + after == 0) before = 1;
  for (int i = 0; i < before; ++i) s += (char)('0' + rng() % 10);
  // One time in four the point is written even with nothing after it, as in "5.".
  if (after > 0 || rng() % 4 == 0) {
    s += '.';
    // Up to 11 zeros right after the point exercise the folding of dropped zeros into the
    // exponent.
    if (rng() % 2) s.append(rng() % 12, '0');
    for (int i = 0; i < after; ++i) s += (char)('0' + rng() % 10);
  }
  if (rng() % 2) {
    s += rng() % 2 ? 'e' : 'E';
    if (rng() % 2) s += rng() % 2 ? '-' : '+';
    s.append(rng() % 3, '0');
    // Exponents up to 329 pass both ends of a double's range, so overflow to infinity and
    // underflow to zero are compared too.
    s += std::to_string(rng() % 330);
  }
  static const char kStops[] = " ,;zq\0";
  s += kStops[rng() % 6];
  return s;
}

TEST(ScanAgainstGlibc, Doubles) {
  std::mt19937 rng(4135);
  for (int i = 0; i < 3000; ++i) {
    // With 25 digits the text has at most 48 bytes before its stop byte, far below the 127 at
    // which the engine would cut it.
    std::string text = RandomDecimal(rng, 25);
    double ours = -7, theirs = -7;
    int32_t our_n = -1, their_n = -1;
    int32_t r1 = btk_sscanf(text.c_str(), "%lf%n", &ours, &our_n);
    int r2 = sscanf(text.c_str(), "%lf%n", &theirs, &their_n);
    ASSERT_EQ(r1, r2) << text;
    // Bits, so that the last binary place and the sign of a zero count.
    ASSERT_EQ(Bits(ours), Bits(theirs)) << text;
    ASSERT_EQ(our_n, their_n) << text;
    // And against strtod of the same text.
    ASSERT_EQ(Bits(ours), Bits(strtod(text.c_str(), nullptr))) << text;
  }
}

// Texts of chosen doubles: random bit patterns, near-ties (within 1e-40 of
// the midpoint of two neighbours), powers of ten and subnormals, written
// with their 17 (or 40) significant digits in varied shapes: the point
// anywhere, leading zeros before and after it, the exponent compensating.
// The engine folds the dropped zeros into the exponent before strtod, so
// it must give strtod's bits for the text as written.
std::string ShapedDecimal(std::mt19937_64& rng, double v) {
  bool tie = rng() % 4 == 0;
  char digits[64];
  if (tie) {
    // The midpoint of two neighbouring doubles needs one bit more than a double holds, so it is
    // computed in long double, which must be wider for this to give a tie.
    long double mid = ((long double)v + (long double)nextafter(v, INFINITY)) / 2;
    snprintf(digits, sizeof digits, "%.39Le", mid);
  } else {
    // 17 significant digits are enough to identify any double.
    snprintf(digits, sizeof digits, "%.16e", v);
  }
  // digits: [-]d.ddd...e[+-]X
  std::string text = digits;
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  size_t e = text.find('e');
  int exponent = atoi(text.c_str() + e + 1);
  // Drops the point: "1.2345e+03" has its 'e' at index 6, so this joins "1" and the 4 characters
  // from index 2 to "12345".
  std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2);
  // Place the point after `point` digits (may lie before the first digit:
  // zeros are put in between) and compensate in the exponent.
  int point = (int)(rng() % 24) - 6;
  std::string body;
  if (point <= 0) {
    body = "0." + std::string((size_t)-point, '0') + mantissa;
  } else if ((size_t)point >= mantissa.size()) {
    // point is at most 17, so this branch is met with a 17-digit mantissa and point 17: no zeros
    // are added and the text ends in a bare point.
    body = mantissa + std::string((size_t)point - mantissa.size(), '0') + ".";
  } else {
    body = mantissa.substr(0, (size_t)point) + "." + mantissa.substr((size_t)point);
  }
  body = std::string(rng() % 4, '0') + body;
  // Keeps the value whatever the point. For digits 12345 and exponent 3, point 2 gives 12.345 with
  // 3 - 1 = 2, and point -2 gives 0.0012345 with 3 + 3 = 6; both are 1234.5.
  int shown = exponent - (point - 1);
  std::string out = negative ? "-" : (rng() % 3 == 0 ? "+" : "");
  out += body;
  // A zero exponent is left out about half the time, so texts without an 'e' occur as well.
  if (shown != 0 || rng() % 2) out += "e" + std::to_string(shown);
  return out;
}

double ChosenDouble(std::mt19937_64& rng) {
  double v;
  switch (rng() % 4) {
    case 0:
      // Random bits can spell an infinity or a NaN, which have no decimal text for this test, so
      // those are drawn again.
      do {
        uint64_t b = rng();
        memcpy(&v, &b, 8);
      } while (!isfinite(v));
      return v;
    // The exponent runs from -308 to 308, the powers of ten within a double's normal range or next
    // to its lower end.
    case 1: return pow(10.0, (double)((int)(rng() % 617) - 308));
    case 2: {
      // Staying below 2^52 leaves the sign and exponent fields zero, which is what makes the value
      // subnormal.
      uint64_t b = rng() % (UINT64_C(1) << 52);  // subnormal
      memcpy(&v, &b, 8);
      return v;
    }
    // The shift leaves 53 bits, as many as a double's significand holds, so the conversion is
    // exact before scaling.
    default: return ldexp((double)(rng() >> 11), (int)(rng() % 200) - 150);
  }
}

TEST(ScanAgainstGlibc, GeneratedDoublesMatchStrtod) {
  std::mt19937_64 rng(20241212);
  for (int i = 0; i < 4000; ++i) {
    std::string text = ShapedDecimal(rng, ChosenDouble(rng));
    // Guards the test itself: beyond 127 characters the engine would stop early and the comparison
    // would mean nothing.
    ASSERT_LE(text.size(), 127u);
    double ours = -7, theirs = -7;
    int32_t n = -1;
    ASSERT_EQ(btk_sscanf(text.c_str(), "%lf%n", &ours, &n), 1) << text;
    // No stop byte is added to these texts, so the whole text must be consumed.
    ASSERT_EQ(n, (int32_t)text.size()) << text;
    ASSERT_EQ(Bits(ours), Bits(strtod(text.c_str(), nullptr))) << text;
    ASSERT_EQ(sscanf(text.c_str(), "%lf", &theirs), 1) << text;
    ASSERT_EQ(Bits(ours), Bits(theirs)) << text;
  }
}

TEST(ScanAgainstGlibc, FloatsWithFewDigits) {
  // Few significant digits, so that rounding through double cannot differ
  // from glibc's direct rounding to float.
  std::mt19937 rng(4136);
  for (int i = 0; i < 2000; ++i) {
    std::string text = RandomDecimal(rng, 7);
    float ours = -7, theirs = -7;
    ASSERT_EQ(btk_sscanf(text.c_str(), "%f", &ours), sscanf(text.c_str(), "%f", &theirs)) << text;
    // The exponents go past a float's range as well, so results at both ends of that range have to
    // agree too.
    ASSERT_EQ(Bits(ours), Bits(theirs)) << text;
  }
}

TEST(ScanAgainstGlibc, WordsSetsAndCharacters) {
  std::mt19937 rng(2135);
  // Mixes members of the sets with separators and white space, so that matches, early stops and
  // mismatches all occur.
  static const char kAlphabet[] = "abcxyz-,] \t\n";
  const char* formats[] = {"%s%n",     "%3s%n",   "%[a-c]%n", "%[^,]%n", "%[]a-]%n", "%2c%n",
                           "%*s %s%n", "%[^ ]%n", "%c%c%n",   "x%s%n",   " %[xyz]%n"};
  for (const char* format : formats) {
    for (int i = 0; i < 300; ++i) {
      std::string text;
      // Up to 7 characters, and sometimes none, which fits the 16-byte targets with a terminator.
      for (int k = (int)(rng() % 8); k > 0; --k) text += kAlphabet[rng() % (sizeof kAlphabet - 1)];
      // Zeroed, so that comparing all 16 bytes also shows a store past the expected text on either
      // side.
      char a1[16] = "", a2[16] = "", b1[16] = "", b2[16] = "";
      int32_t n1 = -1, n2 = -1;
      int32_t r1, r2;
      // The one format with two targets. With the argument list of the others, its second %c would
      // store into the count.
      if (strstr(format, "%c%c") != nullptr) {
        r1 = btk_sscanf(text.c_str(), format, a1, b1, &n1);
        r2 = sscanf(text.c_str(), format, a2, b2, &n2);
      } else {
        r1 = btk_sscanf(text.c_str(), format, a1, &n1);
        r2 = sscanf(text.c_str(), format, a2, &n2);
      }
      ASSERT_EQ(r1, r2) << format << " on '" << text << "'";
      ASSERT_EQ(memcmp(a1, a2, sizeof a1), 0) << format << " on '" << text << "'";
      ASSERT_EQ(memcmp(b1, b2, sizeof b1), 0) << format << " on '" << text << "'";
      // When the scan fails before %n, both counts keep their -1, so this also compares whether %n
      // was reached.
      ASSERT_EQ(n1, n2) << format << " on '" << text << "'";
    }
  }
}

}  // namespace
