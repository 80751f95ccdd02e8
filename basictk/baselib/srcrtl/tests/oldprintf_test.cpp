// The older formatter: the conversion table and its rewrites, the '*'
// substitution, the exponent trim, the callbacks, the ring, the limits,
// and agreement with glibc's vsnprintf where the two grammars agree.
#include <stdarg.h>
#include <stdio.h>

#include <cmath>
#include <string.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/abort_hook.h"

namespace {

// The tests share one log, which the callbacks below fill. The -1 is neither value the path test
// expects (1 for %pd, 0 for %pf), so a callback that never ran cannot look like one that did. A
// test that checks the call count has to reset the log first.
struct CallbackLog {
  int path_calls = 0;
  int path_directory = -1;
  std::string cut_spec;
};
CallbackLog g_log;

void test_wide_to_narrow(char* destination, const char16_t* text, int32_t size) { btk_wstr_to_str(destination, text); }
// Notes the specification before handing it on unchanged, so that a test can see what the
// formatter passed after its rewrite: "%.3S" arrives here as "%.3s".
void test_cut(const char* spec, char* text) {
  g_log.cut_spec = spec;
  btk_old_cut_precision(spec, text);
}
void test_paths(char* text, int32_t directory) {
  ++g_log.path_calls;
  g_log.path_directory = directory;
  for (char* p = text; *p != '\0'; ++p)
    if (*p == '/') *p = '\\';
}
// The limit is ignored and the length comes from the lead byte alone, so it can exceed the bytes
// left in the text; LiteralCharactersNeverPassTheTerminator depends on that. The cast keeps bytes
// from 0x80 up from turning negative where char is signed.
int32_t test_char_length(const char* p, int32_t max) { return btk_mb_char_len((unsigned char)*p); }

const btk_old_callbacks kCallbacks = {test_wide_to_narrow, test_cut, test_paths, test_char_length};

// The ring text of one call.
const char* OldRaw(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A null destination with size -1 leaves the text in the formatter's ring. The pointer stays
  // good for eight more calls; the ninth overwrites it, as RingOfNine checks.
  const char* text = btk_old_vsprintf(nullptr, -1, format, &kCallbacks, args);
  va_end(args);
  return text;
}

// The same as a string, or "<null>".
std::string Old(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = btk_old_vsprintf(nullptr, -1, format, &kCallbacks, args);
  va_end(args);
  // Copying the text frees the caller from the ring's reuse, so several results can meet in one
  // expression. Null must be replaced first, since a std::string cannot be built from it.
  return text != nullptr ? text : "<null>";
}

std::string GlibcInBuffer(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[512];
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

TEST(OldFormatter, ConversionsOfTheTable) {
  EXPECT_EQ(Old("%lld|%I64d|%llx", (int64_t)1 << 40, (int64_t)-5, (int64_t)0xABCDEF012345),
            "1099511627776|-5|abcdef012345");
  EXPECT_EQ(Old("%X|%x|%lX", 255, 255, 255), "FF|ff|FF");
  EXPECT_EQ(Old("%Lf|%lf|%le|%G", 2.5, 2.5, 2.5, 2.5), "2.500000|2.500000|2.500000e+00|2.5");
  EXPECT_EQ(Old("%ld|%li|%lu|%hd|%hu", 7, -7, 7u, 65537, 65535), "7|-7|7|1|65535");
  EXPECT_EQ(Old("%c%c|%5s|%-3s|", 'o', 'k', "ab", "x"), "ok|   ab|x  |");
  EXPECT_EQ(Old("100%% %d%%", 5), "100% 5%");
  EXPECT_EQ(Old("%D|%U|%O", 9, 9, 9), "9|9|11");  // upper-case letters of the table's rows
  EXPECT_EQ(Old("%p", (void*)0x1234), "0000000000001234");
  EXPECT_EQ(Old("%20p|", (void*)0xABC), "    0000000000000ABC|");
  // The sign goes with the digits: -1e-31 prints "0", not "-0".
  EXPECT_EQ(Old("%e|%g", 1e-40, -1e-31), "0.000000e+00|0");  // below 1e-30 prints as zero
}

TEST(OldFormatter, StarsTakeIntArguments) {
  EXPECT_EQ(Old("%*d", 5, 42), "   42");
  // The stars take their arguments in order, before the value: width 8, precision 2, then 3.14159.
  EXPECT_EQ(Old("%-*.*f|", 8, 2, 3.14159), "3.14    |");
}

TEST(OldFormatter, WideStringsAndPrecisionCut) {
  // Five two-byte characters: the precision 3 keeps the first whole.
  const char16_t* five = u"\u00E9\u00E9\u00E9\u00E9\u00E9";
  EXPECT_EQ(Old("%.3S", five), "\xC3\xA9");
  EXPECT_EQ(g_log.cut_spec, "%.3s");
  EXPECT_EQ(Old("[%ws]", u"x\u4E2D"), "[x\xE4\xB8\xAD]");
  EXPECT_EQ(Old("%S|%s", (const char16_t*)nullptr, (const char*)nullptr), "(null)|(null)");
}

TEST(OldFormatter, CutPrecisionKeepsWholeCharacters) {
  struct Case {
    const char* spec;
    const char* text;
    const char* expect;
  } cases[] = {
      {"%.3s", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"},                 // 2 bytes fit, 4 do not
      {"%.1s", "\xC3\xA9z", "\xC3\xA9"},                                // the first character is kept whole
      {"%.9s", "\xC3\xA9z", "\xC3\xA9z"},                               // within the precision: unchanged
      {"%5s", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},  // no precision
      {"%%%.2s", "abc", "ab"},                                          // the first '%' that is not "%%"
      {"%.1s", "\xE4", "\xE4"},                                         // a cut character never passes the end
  };
  for (const Case& c : cases) {
    char text[16];
    strcpy(text, c.text);
    btk_old_cut_precision(c.spec, text);
    EXPECT_STREQ(text, c.expect) << c.spec;
  }
}

TEST(OldFormatter, PathsGetTheirSeparatorsFromTheCallback) {
  g_log = CallbackLog{};
  EXPECT_EQ(Old("%pd", "a/b"), "a\\b");
  EXPECT_EQ(g_log.path_directory, 1);
  EXPECT_EQ(Old("%pf", "c/d"), "c\\d");
  EXPECT_EQ(g_log.path_directory, 0);
  EXPECT_EQ(g_log.path_calls, 2);
  // A path beyond the 256-byte copy is printed whole.
  std::string long_path(600, 'p');
  // The separator sits past the first 256 bytes, so the result shows that the callback was given
  // the longer text too.
  long_path[300] = '/';
  std::string expect = long_path;
  expect[300] = '\\';
  EXPECT_EQ(Old("%pf", long_path.c_str()), expect);
}

TEST(OldFormatter, ExponentTrimKeepsTheWidth) {
  // The C runtime of the original printed three exponent digits; glibc
  // prints two, so the trim is exercised on such pieces directly.
  struct Case {
    const char* spec;
    const char* piece;
    const char* expect;
  } cases[] = {
      {"%14e", " 1.500000e+005", "  1.500000e+05"},
      {"%-14e", "1.500000e+005 ", "1.500000e+05  "},
      {"%12e", "1.500000e+005", "1.500000e+05"},
      {"%+15E", " +1.500000E-005", "  +1.500000E-05"},
      {"%G", "1E+005", "1E+005"},                // 'G' is not among the trimmed conversions
      {"%e", "1.000000e+100", "1.000000e+100"},  // a real three-digit exponent stays
  };
  for (const Case& c : cases) {
    char piece[32];
    strcpy(piece, c.piece);
    // Dropping the exponent's leading zero shortens the number by one, and a space on the padded
    // side makes up for it where the width needs it. With %14e, 13 characters become 12 and one
    // space becomes two; with %12e the 12 characters fill the width, so none is added.
    btk_old_trim_exponent(c.spec, piece);
    EXPECT_STREQ(piece, c.expect) << c.spec;
  }
  EXPECT_EQ(Old("%e|%14e|%-14e|%12e", 150000.0, 150000.0, 150000.0, 150000.0),
            "1.500000e+05|  1.500000e+05|1.500000e+05  |1.500000e+05");
}

TEST(OldFormatter, InvalidSpecificationsAbort) {
  for (const char* format : {"%hhd", "%n", "%zd", "%I32d", "%q", "x%", "%5", "%1$d", "%-5%d",
                             "%0000000000000000000000000000000000000000d"}) {
    // With true the hook lets the call return, so the null result can be checked. Installing it in
    // each round is what lets the count be exactly 1 for each format.
    install_test_abort_hook(true);
    EXPECT_EQ(Old(format, 1), "<null>") << format;
    EXPECT_EQ(g_abort_hook.calls, 1) << format;
    EXPECT_EQ(g_abort_hook.message, "Invalid printf specifier!");
    EXPECT_EQ(g_abort_hook.source, "basictk/baselib/srcrtl/btkvsprintf");
    EXPECT_EQ(g_abort_hook.line, 398);
  }
}

TEST(OldFormatterDeathTest, InvalidSpecificationStopsTheProcess) {
  // With false the abort ends the process with code 1; EXPECT_EXIT runs the statement in a child,
  // so the test program goes on.
  install_test_abort_hook(false);
  EXPECT_EXIT(Old("%zd", 1), ::testing::ExitedWithCode(1), "");
}

TEST(OldFormatter, PiecesLargerThanTheirBuffersGrowThem) {
  std::string wide_number = Old("%600d|", 7);
  EXPECT_EQ(wide_number.size(), 601u);
  EXPECT_EQ(wide_number.substr(595), "    7|");
  std::string precise = Old("%.700f", 1.0);
  EXPECT_EQ(precise.size(), 702u);
  std::string padded = Old("%900s", "x");
  EXPECT_EQ(padded, std::string(899, ' ') + "x");
}

TEST(OldFormatter, TextStopsAtTheLargestXarray) {
  // 3 MiB is 3,145,728 bytes: one piece fits and two, 6,291,456 bytes, do not. The piece that does
  // not fit is dropped whole, not cut.
  std::string three_mb(3 * 1024 * 1024, 'a');
  // The second piece would pass 4,095,984 bytes: the text ends before it.
  std::string text = Old("%s%s", three_mb.c_str(), three_mb.c_str());
  EXPECT_EQ(text.size(), three_mb.size());
  std::string five_mb(5 * 1024 * 1024, 'b');
  EXPECT_EQ(Old("ab%s", five_mb.c_str()), "ab");
}

TEST(OldFormatter, LiteralCharactersNeverPassTheTerminator) {
  // The callback says three bytes for this lead byte; the format ends after
  // one.
  EXPECT_EQ(Old("a\xE4"), "a\xE4");
  // The expected literal is split because a hex escape takes in the hex digits that follow it: the
  // 5 would become part of \xA9.
  EXPECT_EQ(Old("\xC3\xA9%d", 5),
            "\xC3\xA9"
            "5");
}

TEST(OldFormatter, DestinationAndSize) {
  char out[16];
  memset(out, 'Z', sizeof out);
  auto call = [&](char* destination, int32_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* r = btk_old_vsprintf(destination, size, format, &kCallbacks, args);
    va_end(args);
    return r;
  };
  EXPECT_EQ(call(out, -1, "n=%d", 12), out);
  EXPECT_STREQ(out, "n=12");
  memset(out, 'Z', sizeof out);
  // The size counts characters without the terminator: three letters and a zero take four bytes,
  // and the Z at index 4 is untouched. A destination therefore needs size + 1 bytes.
  EXPECT_EQ(call(out, 3, "hello"), out);
  EXPECT_EQ(std::string(out, 5), std::string("hel\0Z", 5));
  EXPECT_STREQ(call(nullptr, 0, "hello"), "");
}

TEST(OldFormatter, RingOfNine) {
  const char* first = OldRaw("first");
  ASSERT_NE(first, nullptr);
  // These eight calls take the other places of the ring, so none may return the first pointer.
  // Where the ring stands at the start does not matter.
  for (int i = 1; i < 9; ++i) EXPECT_NE(OldRaw("call %d", i), first);
  EXPECT_STREQ(first, "first");  // the eight calls after it keep it
  const char* tenth = OldRaw("tenth");
  EXPECT_EQ(tenth, first);
  EXPECT_STREQ(first, "tenth");
}

TEST(OldFormatter, EnsureBuf) {
  char* cell = nullptr;
  EXPECT_EQ(btk_old_ensure_buf(&cell, 0, 10), 1);
  ASSERT_NE(cell, nullptr);
  // The array is made one element larger than asked, which leaves room for a terminator: 10 gives
  // at least 11, and 2000 gives 2001.
  EXPECT_GE(xar_count(&cell), 11);
  EXPECT_EQ(btk_old_ensure_buf(&cell, 500, 2000), 1);
  EXPECT_EQ(xar_count(&cell), 2001);
  EXPECT_EQ(btk_old_ensure_buf(&cell, 500, 4095984), 1);
  // 4,095,984 is the last size granted; one more returns 0.
  EXPECT_EQ(btk_old_ensure_buf(&cell, 500, 4095985), 0);
  xar_free(&cell);
}

// Specifications that both grammars read alike, with their arguments.
TEST(OldFormatterAgainstGlibc, RandomSpecifications) {
  std::mt19937 rng(1122);
  static const char* kFlags[] = {"", "-", "+", " ", "#", "0", "-+", "0 "};
  static const char kIntConversions[] = "diouxXc";
  static const char kDoubleConversions[] = "efgEG";
  for (int i = 0; i < 3000; ++i) {
    std::string prefix = "%";
    prefix += kFlags[rng() % 8];
    if (rng() % 2) prefix += std::to_string(rng() % 25);
    if (rng() % 2) {
      prefix += '.';
      prefix += std::to_string(rng() % 12);
    }
    std::string ours, theirs;
    switch (rng() % 4) {
      case 0: {
        char c = kIntConversions[rng() % 7];
        int32_t v = (int32_t)rng();
        // A random value could give a zero byte, which would end the compared text early.
        if (c == 'c') v = 'a' + (int)(rng() % 26);
        std::string spec = prefix + c;
        ours = Old(spec.c_str(), v);
        theirs = GlibcInBuffer(spec.c_str(), v);
        if (c != 'c') {
          // The long of glibc is 64 bits wide here, so glibc gets the specification without the
          // 'l', and both of our forms are compared with that one text.
          std::string long_spec = prefix + "l" + c;  // our long is 32 bits
          ASSERT_EQ(Old(long_spec.c_str(), v), theirs) << long_spec;
        }
        break;
      }
      case 1: {
        char c = kIntConversions[rng() % 6];
        int64_t v = (int64_t)(((uint64_t)rng() << 32) | rng());
        ours = Old((prefix + "ll" + c).c_str(), v);
        theirs = GlibcInBuffer((prefix + "ll" + c).c_str(), (long long)v);
        // I64 is not a size in glibc's grammar, so this form is compared with glibc's ll text for
        // the same value.
        ASSERT_EQ(Old((prefix + "I64" + c).c_str(), v), theirs) << prefix << "I64" << c;
        break;
      }
      case 2: {
        char c = kDoubleConversions[rng() % 5];
        // A fraction in [0, 1) scaled by 2^-60 to 2^59. The smallest nonzero value is 2^-92, about
        // 2e-28, which keeps clear of the 1e-30 limit below which this formatter prints zero and
        // glibc does not.
        double v = std::ldexp((double)rng() / 4294967296.0, (int)(rng() % 120) - 60);
        if (rng() % 2) v = -v;
        ours = Old((prefix + c).c_str(), v);
        theirs = GlibcInBuffer((prefix + c).c_str(), v);
        break;
      }
      default: {
        std::string word(rng() % 10, 'w');
        ours = Old((prefix + "s").c_str(), word.c_str());
        theirs = GlibcInBuffer((prefix + "s").c_str(), word.c_str());
        break;
      }
    }
    ASSERT_EQ(ours, theirs) << prefix;
  }
}

}  // namespace
