// atoi and _wtoi of the C runtime against glibc's strtoll clamped to 32 bits
// (glibc's long long saturates too, so the peer holds for any digit run).
#include <errno.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_string.h"

namespace {

int32_t Peer(const std::string& text, bool* out_of_range) {
  errno = 0;
  long long v = strtoll(text.c_str(), nullptr, 10);
  *out_of_range = errno == ERANGE || v > INT32_MAX || v < INT32_MIN;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

TEST(CrtAtoi, MatchesClampedStrtoll) {
  const std::string nines(1000, '9');
  const std::string cases[] = {
      "",
      "   ",
      "42",
      "  -17",
      "\t\n\v\f\r+8",
      "+-3",
      "- 3",
      "-",
      "12abc",
      "1e5",
      "0x1A",
      "abc",
      "007",
      "2147483647",
      "2147483648",
      "-2147483648",
      "-2147483649",
      "4294967296",
      "-4294967297",
      "99999999999999999999",
      nines,
      "-" + nines,
      "  +" + nines + "x",
      std::string(1000, '0') + "12",
      "-" + std::string(1000, '0') + "2147483648",
  };
  for (const std::string& text : cases) {
    const std::string label = text.size() > 24 ? text.substr(0, 24) + "..." : text;
    bool out_of_range;
    const int32_t expected = Peer(text, &out_of_range);
    errno = 0;
    EXPECT_EQ(crt_atoi(text.c_str()), expected) << label;
    EXPECT_EQ(errno, out_of_range ? CRT_ERANGE : 0) << label;
    const std::u16string wide(text.begin(), text.end());  // the cases are ASCII
    errno = 0;
    EXPECT_EQ(crt_wtoi(wide.c_str()), expected) << label;
    EXPECT_EQ(errno, out_of_range ? CRT_ERANGE : 0) << label;
  }
}

TEST(CrtAtoi, WideFormStopsAtTheFirstNonAsciiDigit) {
  // Departure: only ASCII digits count, where the C runtime reads other
  // decimal digits too.
  EXPECT_EQ(crt_wtoi(u"12\u0663"), 12);
  EXPECT_EQ(crt_wtoi(u"\u00A012"), 0) << "only ASCII white space is skipped";
}

}  // namespace
