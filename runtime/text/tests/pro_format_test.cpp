// The formatting front ends: the ring of pro_sprintf, console and FILE
// output, wide output from a narrow format, the scanning front ends over
// text, wide text, standard input and FILE lines, the two wide-string
// helpers, and the older formatter behind pro_vsprintf in "Legacy" mode.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/console/console.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_format_internal.h"
#include "tests/support/console_sink_capture.h"
#include "tests/support/temp_file.h"

namespace {

std::string HostFileContents(FILE* f) {
  fflush(f);
  rewind(f);
  std::string out;
  for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

int32_t CountScan(const char* text, int32_t* count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t r = pro_vsscanf_count(text, count, format, args);
  va_end(args);
  return r;
}

// ------------------------------------------------------------- output

TEST(ProSprintf, DestinationOrRing) {
  char out[32];
  EXPECT_EQ(pro_sprintf(out, "%s=%d", "n", 5), out);
  EXPECT_STREQ(out, "n=5");
  const char* first = pro_sprintf(nullptr, "ring %d", 1);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "ring 1");
  for (int i = 2; i <= 9; ++i) pro_sprintf(nullptr, "ring %d", i);
  EXPECT_STREQ(first, "ring 1");  // nine ring texts live at once
  pro_sprintf(nullptr, "ring %d", 10);
  EXPECT_STREQ(first, "ring 10");  // the tenth call reuses the first buffer
}

// A caller buffer of known size is never written past, whatever the text.
TEST(ProSnprintf, BoundedByTheCallersSize) {
  char out[12];
  memset(out, '#', sizeof out);
  EXPECT_EQ(pro_snprintf(out, 6, "%s-%d", "abcdef", 12345), out);
  EXPECT_STREQ(out, "abcde");
  EXPECT_EQ(out[6], '#');
  EXPECT_EQ(pro_snprintf(out, 12, "%d", 7), out);
  EXPECT_STREQ(out, "7");
  memset(out, '#', sizeof out);
  EXPECT_EQ(pro_snprintf(out, 0, "x"), nullptr);
  EXPECT_EQ(out[0], '#');
  const char* ring = pro_snprintf(nullptr, 0, "r%d", 1);
  ASSERT_NE(ring, nullptr);
  EXPECT_STREQ(ring, "r1");
}

TEST(ProPrintf, PrintsOnTheConsoleAndCountsBytes) {
  ConsoleSinkCapture console;
  EXPECT_EQ(pro_printf("%s", ""), 0);
  EXPECT_EQ(pro_printf("ab%dcd", 7), 5);
  EXPECT_EQ(pro_printf("%s", "\xC3\xA9"), 2);
  EXPECT_EQ(console.text(), "ab7cd\xC3\xA9");
}

TEST(ProFprintf, WritesToTheFile) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(pro_fprintf(f, "%d-%s", 12, "x"), 4);
  EXPECT_EQ(pro_fputs_len("tail", f), 4);
  EXPECT_EQ(HostFileContents(f), "12-xtail");
  fclose(f);
  // A stream open for reading only cannot be written.
  char name[] = "/tmp/pro_format_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  FILE* ro = fopen(name, "r");
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(pro_fprintf(ro, "%d", 1), 0);
  EXPECT_EQ(pro_fputs_len("x", ro), -1);
  fclose(ro);
  unlink(name);
}

TEST(ProSwprintf, NarrowFormatWideText) {
  char16_t out[64];
  EXPECT_EQ(pro_swprintf(out, "%d|%s", 28, "\xC3\xA9t\xC3\xA9"), 6);
  EXPECT_EQ(std::u16string(out), u"28|\u00E9t\u00E9");
  EXPECT_EQ(pro_swprintf(out, "\xE4\xB8\xAD%d", 1), 2);
  EXPECT_EQ(std::u16string(out), u"\u4E2D1");
  // A format of more than 512 units is widened into a block of its own.
  std::string long_format(700, 'a');
  long_format += "%d";
  std::u16string big(800, u'\0');
  EXPECT_EQ(pro_swprintf(big.data(), long_format.c_str(), 3), 701);
  EXPECT_EQ(std::u16string(big.c_str()), std::u16string(700, u'a') + u"3");
  // A format that is not UTF-8.
  EXPECT_EQ(pro_swprintf(out, "\xFF%d", 1), -1);
  EXPECT_EQ(out[0], 0);
}

// ------------------------------------------------------------- scanning

TEST(ProSscanf, ScansTextAndCountsBytes) {
  int32_t a = 0, b = 0, n = -1;
  EXPECT_EQ(pro_sscanf("3 4", "%d %d", &a, &b), 2);
  EXPECT_EQ(a + b, 7);
  EXPECT_EQ(CountScan("12 ab", &n, "%d %d", &a, &b), 1);
  EXPECT_EQ(n, 3);  // stored even though the scan stopped at a mismatch
  EXPECT_EQ(CountScan("", &n, "%d", &a), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(CountScan("x", &n, "%2$d %1$s", &a, &b), 0);
  EXPECT_EQ(pro_sscanf(nullptr, "%d", &a), -1);
}

TEST(ProSwscanf, NarrowsTheTextFirst) {
  int32_t v = 0;
  char word[16];
  EXPECT_EQ(pro_swscanf(u"x=5 \u00E9t\u00E9", "x=%d %s", &v, word), 2);
  EXPECT_EQ(v, 5);
  EXPECT_STREQ(word, "\xC3\xA9t\xC3\xA9");
  // The buffer is shared: a shorter text after a longer one.
  std::u16string long_text(300, u' ');
  long_text += u"77";
  EXPECT_EQ(pro_swscanf(long_text.c_str(), "%d", &v), 1);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(pro_swscanf(u"8", "%d", &v), 1);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(pro_swscanf(u"", "%d", &v), -1);
}

TEST(ProFscanf, ReadsOneLineOnly) {
  FILE* f = TempFileWith("1\n2\n");
  ASSERT_NE(f, nullptr);
  int32_t a = 0, b = 0;
  EXPECT_EQ(pro_fscanf(f, "%d %d", &a, &b), 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(pro_fscanf(f, "%d", &b), 1);
  EXPECT_EQ(b, 2);
  a = b = 99;
  EXPECT_EQ(pro_fscanf(f, "%d", &a), -1);
  EXPECT_EQ(a, 99);
  fclose(f);

  // A line longer than 511 bytes: the rest stays for the next call.
  f = TempFileWith(std::string(520, 'x') + " 5\n");
  ASSERT_NE(f, nullptr);
  char head[600];
  EXPECT_EQ(pro_fscanf(f, "%s", head), 1);
  EXPECT_EQ(strlen(head), 511u);
  EXPECT_EQ(pro_fscanf(f, "%s %d", head, &a), 2);
  EXPECT_STREQ(head, "xxxxxxxxx");
  EXPECT_EQ(a, 5);
  fclose(f);
}

TEST(ProScanf, ReadsTheLayersStandardInput) {
  FILE* saved = btk_get_stdin();
  FILE* f = TempFileWith("42 abc\n");
  ASSERT_NE(f, nullptr);
  btk_port_table.set_stdin(f);
  int32_t v = 0;
  char word[8];
  EXPECT_EQ(pro_scanf("%d %s", &v, word), 2);
  EXPECT_EQ(v, 42);
  EXPECT_STREQ(word, "abc");
  v = 7;
  EXPECT_EQ(pro_scanf("%d", &v), -1);  // at its end: targets untouched
  EXPECT_EQ(v, 7);
  btk_port_table.set_stdin(saved);
  fclose(f);
}

// ------------------------------------------------------------- helpers

TEST(ProWcsHelpers, ReplaceChar) {
  char16_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(pro_wcs_replace_char(u"a/b/c", out, u'/', u'\\'), out);
  EXPECT_EQ(std::u16string(out), u"a\\b\\c");
  EXPECT_EQ(pro_wcs_replace_char(u"\uFFFFx", out, 0xFFFF, u'y'), out);  // units compare as unsigned values
  EXPECT_EQ(std::u16string(out), u"yx");
  EXPECT_EQ(pro_wcs_replace_char(nullptr, out, u'a', u'b'), nullptr);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(pro_wcs_replace_char(u"abc", nullptr, u'a', u'b'), nullptr);
}

TEST(ProWcsHelpers, Find) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    int32_t index;
  } cases[] = {{u"abc", u"", 3}, {u"abc", u"bc", 1}, {u"abc", u"cd", -1},  {u"", u"a", -1},
               {u"", u"", 0},    {u"aab", u"ab", 1}, {u"abab", u"bab", 1}, {u"ab", u"abc", -1}};
  for (const Case& c : cases) EXPECT_EQ(pro_wcs_find(c.text, c.pattern), c.index);
}

// The older formatter's narrowing of a wide string argument into a
// destination of `size` bytes: a text that does not fit, or cannot be
// converted, gives an empty piece; a size of 0 writes nothing.
struct NarrowCase {
  const char16_t* text;
  int32_t size;
  const char* expected;  // null: the destination stays untouched
  bool unicode_only;     // the legacy routes read these units differently
};

const NarrowCase kNarrowCases[] = {
    {u"abc", 4, "abc", false},
    {u"abcd", 4, "", false},
    {u"abcdefghijkl", 3, "", false},
    {u"x", 0, nullptr, false},
    {u"\u00E9\u00E9", 5, "\xC3\xA9\xC3\xA9", true},
    {u"\u00E9\u00E9", 4, "", true},
    {u"\u4E2D", 3, "", true},
    {u"a\xD800"
     u"b",
     8, "", true},
};

// Runs the cases, each in a heap block of exactly its size so that a write
// past it stops the run; the failures, one per line.
std::string NarrowingFailures(bool legacy) {
  std::string failures;
  for (const NarrowCase& c : kNarrowCases) {
    if (legacy && c.unicode_only) continue;
    const size_t bytes = c.size > 0 ? static_cast<size_t>(c.size) : 1;
    std::unique_ptr<char[]> destination(new char[bytes]);
    memset(destination.get(), '#', bytes);
    pro_legacy_callbacks.wide_to_narrow(destination.get(), c.text, c.size);
    const std::string got = c.expected != nullptr ? std::string(destination.get(), strnlen(destination.get(), bytes))
                                                  : std::string(1, destination[0]);
    const std::string want = c.expected != nullptr ? c.expected : "#";
    if (got != want) failures += "size " + std::to_string(c.size) + ": got \"" + got + "\", want \"" + want + "\"\n";
  }
  return failures;
}

TEST(ProLegacyCallbacks, WideTextStaysInsideTheDestination) { EXPECT_EQ(NarrowingFailures(false), ""); }

// ------------------------------------------------------------- "Legacy" mode

TEST(ProLegacyCallbacksDeathTest, WideTextStaysInsideTheDestinationInLegacyMode) {
  // The switch to "Legacy" mode cannot be undone: it runs in a child.
  EXPECT_EXIT(
      {
        btk_set_legacy_mode();
        const std::string failures = NarrowingFailures(true);
        fputs(failures.c_str(), stderr);
        exit(failures.empty() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ProVsprintfLegacyDeathTest, UsesTheOlderFormatter) {
  // The switch to "Legacy" mode cannot be undone: it runs in a child.
  EXPECT_EXIT(
      {
        btk_set_legacy_mode();
        char out[64];
        bool ok = btk_is_unicode_mode() == 0;
        // %lld goes to the C library as a 64-bit conversion; %pd gets '\'
        // separators; wide strings are narrowed.
        ok = ok && strcmp(pro_sprintf(out, "%lld|%pd|%S|%5.1f", (int64_t)1 << 40, "a/b|c", u"w", 2.25),
                          "1099511627776|a\\b\\c|w|  2.2") == 0;
        const char* ring = pro_sprintf(nullptr, "%X", 255);
        ok = ok && ring != nullptr && strcmp(ring, "FF") == 0;
        // The bounded form cuts the older formatter's text too.
        char small[8];
        memset(small, '#', sizeof small);
        ok = ok && pro_snprintf(small, 4, "%s%d", "ab", 12345) == small && strcmp(small, "ab1") == 0 && small[4] == '#';
        exit(ok ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
