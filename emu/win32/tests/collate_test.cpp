// lstrcmpA/W: the word-sort order the calling code expects from Windows,
// written out as one sorted list, and the narrow form's code page.
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

// Strictly ascending in Windows word sort (UTF-8): the empty string,
// punctuation, digits compared as text, then letters with accents weighing
// less than letters and case less than accents, lower case first.
const char* const kAscending[] = {
    "",
    "!",
    "0",
    "1",
    "10",
    "2",
    "9",
    "a",
    "A",
    "\u00e4",
    "\u00c4",
    "a b",
    "ab",
    "aB",
    "Ab",
    "AB",
    "b",
    "B",
    "cote",
    "cot\u00e9",
    "c\u00f4te",
    "c\u00f4t\u00e9",
    "resume",
    "Resume",
    "r\u00e9sum\u00e9",
    "R\u00e9sum\u00e9",
    "resumes",
    "z",
};

std::u16string WideFromUtf8(const char* utf8) {
  char16_t* w = emu_utf8_to_utf16_dup(utf8);
  std::u16string out = w != nullptr ? w : u"";
  free(w);
  return out;
}

TEST(Collate, EveryPairOfTheSortedListInBothForms) {
  const size_t n = sizeof kAscending / sizeof kAscending[0];
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      const int expected = i < j ? -1 : i > j ? 1 : 0;
      ASSERT_EQ(lstrcmpA(kAscending[i], kAscending[j]), expected) << kAscending[i] << " / " << kAscending[j];
      ASSERT_EQ(lstrcmpW(WideFromUtf8(kAscending[i]).c_str(), WideFromUtf8(kAscending[j]).c_str()), expected)
          << kAscending[i] << " / " << kAscending[j];
    }
  }
}

TEST(Collate, EquivalentsNullsAndTheHyphen) {
  EXPECT_EQ(lstrcmpW(u"caf\u00e9", u"cafe\u0301"), 0) << "precomposed and decomposed accents";
  EXPECT_EQ(lstrcmpA("caf\xc3\xa9", "cafe\xcc\x81"), 0);
  EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
  EXPECT_EQ(lstrcmpA(nullptr, ""), -1);
  EXPECT_EQ(lstrcmpA("", nullptr), 1);
  EXPECT_EQ(lstrcmpW(nullptr, u"a"), -1);
  EXPECT_EQ(lstrcmpW(u"a", nullptr), 1);
  // Departure: Windows word sort sets the hyphen aside ("coop" < "co-op");
  // here it is a punctuation character like the others.
  EXPECT_EQ(lstrcmpA("co-op", "coop"), -1);
}

TEST(Collate, NarrowTextIsReadInTheAnsiCodePage) {
  // 0xE9 is e-acute in code page 1252, and sorts between "e" and "f" there;
  // in UTF-8 the same byte is ill-formed and compares as U+FFFD, after the
  // letters.
  {
    ScopedEnv acp("EMU_ACP", "1252");
    EXPECT_EQ(lstrcmpA("e", "\xe9"), -1);
    EXPECT_EQ(lstrcmpA("\xe9", "f"), -1);
    EXPECT_EQ(lstrcmpA("\xe9", "\xc9"), -1) << "lower case first";
    EXPECT_EQ(lstrcmpA("r\xe9sum\xe9", "resumes"), -1);
  }
  ScopedEnv acp("EMU_ACP", "65001");
  EXPECT_EQ(lstrcmpA("\xe9", "f"), 1);
}

TEST(Collate, ThreadsCompareAtTheSameTime) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round)
        for (size_t i = 0; i + 1 < sizeof kAscending / sizeof kAscending[0]; ++i)
          if (lstrcmpA(kAscending[i], kAscending[i + 1]) != -1) ++wrong;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
