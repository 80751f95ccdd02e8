// Path conversions (%pf, %pd) under a wide or 16-bit size prefix: the
// argument stays a narrow path, so every engine prints the path itself, in
// both running modes, for paths near and above the path buffer's size.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/tests/printf_test_support.h"

using printf_test::Sixteen;
using printf_test::Stream;

namespace {

// Each format prints the path and then "|7" from the int argument. A path
// taken as it is met is copied with '\' separators and cut to 511 bytes; one
// named only by a position further on is read at the end and printed as it
// was given.
struct PathCase {
  const char* format;
  bool path_second;  // the arguments are (7, path) rather than (path, 7)
  bool copied;
};
const PathCase kCases[] = {
    {"%lpd|%d", false, true},     {"%wpf|%d", false, true},     {"%U16pd|%d", false, true},
    {"%Nlpf|%d", false, true},    {"%Uwpd|%d", false, true},    {"%1$lpd|%2$d", false, true},
    {"%2$wpf|%1$d", true, false}, {"%2$lpd|%1$d", true, false}, {"%2$U16pd|%1$d", true, false},
};

// Around the 512-byte buffer: odd and even lengths, so that narrow text read
// as 16-bit units would not find its terminator where the bytes end.
const size_t kLengths[] = {5, 510, 511, 512, 513, 699, 700};

std::string MakePath(size_t length) {
  const char pattern[] = "dir/b|c";
  std::string path;
  for (size_t i = 0; i < length; i++) path += pattern[i % (sizeof pattern - 1)];
  return path;
}

std::string Copied(const std::string& path) {
  std::string copy = path.substr(0, BTK_PRINTF_PATH_BUFFER - 1);
  for (char& c : copy)
    if (c == '/' || c == '|') c = '\\';
  return copy;
}

// Every case in every engine; the mismatches, one line each (empty when all
// pass), so that the "Legacy" run in a child can report them too.
std::string PathFailures() {
  using Engine = std::string (*)(const char*, ...);
  const struct {
    const char* name;
    Engine run;
  } engines[] = {{"buffer", printf_test::F}, {"stream", Stream}, {"16-bit", Sixteen}};
  std::string failures;
  for (const PathCase& c : kCases) {
    for (size_t length : kLengths) {
      const std::string path = MakePath(length);
      const std::string want = (c.copied ? Copied(path) : path) + "|7";
      for (const auto& e : engines) {
        const std::string got = c.path_second ? e.run(c.format, 7, path.c_str()) : e.run(c.format, path.c_str(), 7);
        if (got != want)
          failures += std::string(e.name) + " " + c.format + " length " + std::to_string(length) + ": got " +
                      std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) + "\n";
      }
    }
  }
  return failures;
}

TEST(PrintfPathPrefix, WideSizesLeaveThePathNarrow) { EXPECT_EQ(PathFailures(), ""); }

TEST(PrintfPathPrefixDeathTest, WideSizesLeaveThePathNarrowInLegacyMode) {
  // The switch to "Legacy" mode cannot be undone: it runs in a child, after
  // the port's start-up (which would otherwise pick the mode again).
  EXPECT_EXIT(
      {
        btk_port_table.init();
        btk_set_legacy_mode();
        const std::string failures = PathFailures();
        fputs(failures.c_str(), stderr);
        exit(failures.empty() && btk_is_unicode_mode() == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The prefix still counts where it belongs: a path after a wide string in
// the same call, and a path slot named again by a string conversion.
TEST(PrintfPathPrefix, NeighboursKeepTheirOwnSizes) {
  EXPECT_EQ(printf_test::F("%ls|%lpd|%ls", u"w", "a/b", u"x"), "w|a\\b|x");
  EXPECT_EQ(Sixteen("%ls|%wpf|%ls", u"w", "a/b", u"x"), "w|a\\b|x");
  EXPECT_EQ(printf_test::F("%2$lpd|%1$ls|%2$s", u"w", "a/b"), "a/b|w|a/b");
}

// Path conversions that wait for an argument named further on are printed
// together at the end: each prints its own path, not the last one copied.
TEST(PrintfPathPrefix, WaitingPathConversionsKeepTheirOwnPaths) {
  const struct {
    const char* format;
    const char* want;
  } cases[] = {
      {"%3$d %pd %pd", "7 a\\1 b\\2"},
      {"%3$d %pf|%pd|%3$d", "7 a\\1|b\\2|7"},
      {"%pd %3$d %pf", "a\\1 7 b\\2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printf_test::F(c.format, "a/1", "b/2", 7), c.want) << c.format;
    EXPECT_EQ(Stream(c.format, "a/1", "b/2", 7), c.want) << c.format;
    EXPECT_EQ(Sixteen(c.format, "a/1", "b/2", 7), c.want) << c.format;
  }
}

}  // namespace
