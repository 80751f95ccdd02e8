// An argument slot that a format gives two types, and a slot that a path
// conversion took, read again by its number: a slot is used as a pointer only
// when it was read as one (a string or a count), and a path slot read back
// gives the caller's narrow path, never the engine's own path buffer. Every
// case runs in the three engines: the bounded buffer, the stream (through the
// ring) and the 16-bit buffer.
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/tests/printf_test_support.h"

using printf_test::Reports;
using printf_test::StrictMode;

using printf_test::Sixteen;
using printf_test::Stream;

namespace {

std::string Buffer(const char* format, ...) {
  va_list va;
  va_start(va, format);
  std::string text = printf_test::VFormat(nullptr, format, va);
  va_end(va);
  return text;
}

using Engine = std::string (*)(const char*, ...);
const struct {
  const char* name;
  Engine run;
} kEngines[] = {{"buffer", Buffer}, {"stream", Stream}, {"16-bit", Sixteen}};

// Arguments travel as three 8-byte slots: a number, or (for a text) the
// address of an exactly sized heap copy, so that a read past its end is
// seen. In the expected text "{1}" stands for the first argument's address
// in decimal, "{2i}" for the second one's read as a 32-bit int.
struct SlotArg {
  uint64_t number;
  const char* text;
};
struct SlotCase {
  const char* format;
  SlotArg args[3];
  const char* want;
};

const SlotCase kSlotCases[] = {
    // A slot read as a number is no pointer for a later string or count.
    {"%x %1$s", {{0x1234, nullptr}}, "1234 (null)"},
    {"%lld|%1$s", {{0x1234, nullptr}}, "4660|(null)"},
    {"%c|%1$ls|%1$S", {{'A', nullptr}}, "A|(null)|(null)"},
    {"%x|%1$n|", {{0x1234, nullptr}}, "1234||"},
    // A width read in order, then named by a string.
    {"%*d|%1$s", {{5, nullptr}, {42, nullptr}}, "   42|(null)"},
    // Described as a string, then as an int before it is read: the last
    // description wins, and the string has no pointer.
    {"%2$s|%1$d|%2$d", {{7, nullptr}, {0x1234, nullptr}}, "(null)|7|4660"},
    {"%2$n|%2$d", {{0, nullptr}, {5, nullptr}}, "|5"},
    {"%2$s %*2$d", {{42, nullptr}, {5, nullptr}}, "(null)    42"},
    {"%2$s|%d|%*d", {{7, nullptr}, {3, nullptr}, {9, nullptr}}, "(null)|7|  9"},
    // Read as a pointer, a slot stays one for every reading.
    {"%s|%1$.1s|%2$d", {{0, "ab"}, {5, nullptr}}, "ab|a|5"},
    {"%2$d|%2$s|%1$d", {{7, nullptr}, {0, "xy"}}, "{2i}|xy|7"},
    // A path slot read back by number gives the caller's narrow path.
    {"%pd|%1$s", {{0, "a/b"}}, "a\\b|a/b"},
    {"%pf|%1$ls|%1$S", {{0, "a/b|c"}}, "a\\b\\c|a/b|c|a/b|c"},
    {"%pd|%1$lld", {{0, "a/b"}}, "a\\b|{1}"},
    {"%pd|%1$pf", {{0, "a/b"}}, "a\\b|a/b"},
    {"%lpd|%1$.5ls", {{0, "x|y"}}, "x\\y|x|y"},
    // A positional path, described again by a wide string before or after.
    {"%1$pd|%1$ls", {{0, "a/b"}}, "a\\b|a/b"},
    {"%2$pd|%2$ls|%1$d", {{7, nullptr}, {0, "a/b"}}, "a/b|a/b|7"},
    {"%2$ls|%2$pd|%1$d", {{7, nullptr}, {0, "a/b"}}, "a/b|a/b|7"},
};

std::string Expected(const char* want, const uint64_t slots[3]) {
  std::string text = want;
  size_t at = text.find("{1}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string((long long)slots[0]));
  at = text.find("{2i}");
  if (at != std::string::npos) text.replace(at, 4, std::to_string((int32_t)slots[1]));
  return text;
}

// Each case runs again with every path (a text holding '/') led by 'p's to
// 511 bytes, which fill the engine's path buffer: read as 16-bit text, the
// copy there would run on past it. The lead shows before every 'a' of the
// expected text (the first character of each path printed whole).
std::string Lengthen(const char* text, bool full) {
  std::string s = text;
  if (full && s.find('/') != std::string::npos) s = std::string(BTK_PRINTF_PATH_BUFFER - 1 - s.size(), 'p') + s;
  return s;
}

TEST(PrintfSlotTypes, ASlotIsAPointerOnlyWhenReadAsOne) {
  for (const SlotCase& c : kSlotCases) {
    for (bool full : {false, true}) {
      std::unique_ptr<char[]> copies[3];
      uint64_t slots[3];
      std::string want = c.want;
      for (int i = 0; i < 3; i++) {
        slots[i] = c.args[i].number;
        if (c.args[i].text == nullptr) continue;
        const std::string text = Lengthen(c.args[i].text, full);
        copies[i].reset(new char[text.size() + 1]);
        memcpy(copies[i].get(), text.c_str(), text.size() + 1);
        slots[i] = (uint64_t)(uintptr_t)copies[i].get();
        if (full && text.size() != strlen(c.args[i].text)) {
          // The long path prints with its lead, copied or not.
          const std::string lead(text.size() - strlen(c.args[i].text), 'p');
          for (size_t at = 0; (at = want.find('a', at)) != std::string::npos; at += lead.size() + 1)
            want.insert(at, lead);
        }
      }
      want = Expected(want.c_str(), slots);
      for (const auto& e : kEngines)
        EXPECT_EQ(e.run(c.format, slots[0], slots[1], slots[2]), want)
            << e.name << " engine, format " << c.format << (full ? ", full path" : "");
    }
  }
}

// The redefinitions are still reported in strict mode; the count of a slot
// read as a pointer is still stored, and that of a path slot is not.
TEST(PrintfSlotTypes, RedefinitionsAreReportedAndCountsStored) {
  {
    StrictMode strict;
    EXPECT_EQ(printf_test::Once("%x %1$s", 0x1234), "1234 (null)");
    std::vector<std::string> reports = Reports::Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("btk_vsnprintf: redefinition of specifier"), std::string::npos) << reports[0];
  }
  int32_t count = -1;
  EXPECT_EQ(Buffer("ab%n|%1$n", &count), "ab|");
  EXPECT_EQ(count, 3);
  // A path slot is the caller's path (here in read-only memory), never a
  // count's target.
  static const char kPath[] = "a/b";
  for (const auto& e : kEngines) EXPECT_EQ(e.run("%pd|%1$n%2$d", kPath, 5), "a\\b|5") << e.name;
}

}  // namespace
