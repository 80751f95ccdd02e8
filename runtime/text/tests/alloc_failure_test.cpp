// The text layer's operations that allocate, with each of their allocations
// made to fail in turn: a run gives the whole result or the operation's
// failure, never a list or string half made, and leaves no block behind.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/btk_string.h"
#include "runtime/text/pro_eval.h"
#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"

namespace {

// 1 for the expected text, 0 for none, -1 for another text.
template <class Char>
int64_t TextStatus(const Char* text, const std::basic_string<Char>& expected) {
  // Null is tested first because comparing a std::basic_string with a null pointer is undefined.
  // It maps to 0, the code that the rows treat as the operation's own failure.
  if (text == nullptr) return 0;
  return expected == text ? 1 : -1;
}

// The split row writes these same words in this order inside one literal, so a change here needs
// the same change there.
const char* const kWords[] = {"pear", "apple", "fig", "quince", "banana", "cherry", "date", "elder", "grape", "kiwi"};
constexpr int32_t kWordCount = sizeof kWords / sizeof kWords[0];

// A list whose items are the first n words in order; null counts as empty.
bool HoldsFirstWords(pro_string_list list, int32_t n) {
  // The count is compared before the list is indexed, so the loop stays within the items. With n =
  // 0 a null list passes, which is the state after the very first insert was refused.
  if (xar_count(&list) != n) return false;
  for (int32_t i = 0; i < n; i++)
    if (list[i] == nullptr || strcmp(list[i], kWords[i]) != 0) return false;
  return true;
}

class TextAllocFailure : public ::testing::Test {
 protected:
  // The hook is in place for the whole test body. TearDown runs even after a failed assertion, so
  // the hook does not carry over into the next test.
  void SetUp() override { alloc_fault_install(); }
  void TearDown() override { alloc_fault_remove(); }
};

TEST_F(TextAllocFailure, StringLists) {
  // The rows share these handles through reference captures. The insert rows count from zero, so
  // the cleanup after a run must leave the handles empty for the next one.
  pro_string_list list = nullptr;
  pro_string_list copy = nullptr;
  pro_wstring_list wide = nullptr;
  // Frees all three lists whichever of them a row filled, so one cleanup serves every row of this
  // test.
  auto free_lists = [&] {
    xar_free_with_items(&list);
    xar_free_with_items(&copy);
    xar_free_with_items(&wide);
  };
  // Builds the source list for the copy and to-wide rows. Its inserts allocate as well, so the
  // failing allocation can fall here; the row then returns 0, just as if the operation under test
  // had failed.
  auto fill = [&] {
    for (int32_t i = 0; i < kWordCount; i++)
      if (!pro_string_list_insert(&list, -1, kWords[i])) return false;
    return true;
  };
  // Each lambda answers 1 for a whole result, 0 for a failure that left things in order and -1 for
  // anything between, so a half-made list cannot pass as a plain failure.
  const qev_test::AllocFailRow rows[] = {
      // A refused insert leaves the list as it was: the words before it.
      {"pro_string_list_insert",
       {[&]() -> int64_t {
          // Index -1 appends. If the insert of word 3 is refused, the list must hold exactly
          // "pear", "apple" and "fig" for the run to count as a proper failure.
          for (int32_t i = 0; i < kWordCount; i++)
            if (!pro_string_list_insert(&list, -1, kWords[i])) return HoldsFirstWords(list, i) ? 0 : -1;
          return HoldsFirstWords(list, kWordCount) ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_lists}},
      {"pro_wstring_list_insert_sorted",
       {[&]() -> int64_t {
          // The order makes inserts land at each kind of place: "c" goes in front of "m", "x" at
          // the end, and "q" between "m" and "x".
          const char16_t* const words[] = {u"m", u"c", u"x", u"a", u"q", u"b", u"z", u"k"};
          int32_t held = 0;
          for (const char16_t* w : words) {
            const int32_t r = pro_wstring_list_insert_sorted(&wide, w);
            // A refused insert must answer -1 and leave the count at the number of words already
            // accepted. Any other answer, or a count that moved, is reported as broken.
            if (r != 1) return r == -1 && xar_count(&wide) == held ? 0 : -1;
            held++;
          }
          // Neighbours must rise strictly, so an equal pair fails as well as a swapped one.
          for (int32_t i = 1; i < held; i++)
            if (pro_wcscmp(wide[i - 1], wide[i]) >= 0) return -1;
          return held == xar_count(&wide) ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_lists}},
      {"pro_string_list_copy",
       {[&]() -> int64_t {
          if (!fill()) return 0;
          // The copy needs items of its own, since free_lists frees the items of both lists.
          copy = pro_string_list_copy(list);
          if (copy == nullptr) return 0;
          return HoldsFirstWords(copy, kWordCount) ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_lists}},
      {"pro_string_list_split",
       {[&]() -> int64_t {
          // Tab, line feed and a double space all separate words here. The double space must not
          // produce an empty word, or the count would be 11 instead of 10.
          list = pro_string_list_split("pear apple\tfig  quince\nbanana cherry date elder grape kiwi");
          if (list == nullptr) return 0;
          return HoldsFirstWords(list, kWordCount) ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_lists}},
      {"pro_wstring_list_split",
       {[&]() -> int64_t {
          wide = pro_wstring_list_split("caf\xc3\xa9 na\xc3\xafve r\xc3\xa9sum\xc3\xa9 a b c d e f");
          if (wide == nullptr) return 0;
          // Three accented words and the six letters make 9 items. The first shows the conversion
          // from UTF-8: five bytes become four units.
          return xar_count(&wide) == 9 && std::u16string(wide[0]) == u"caf\u00e9" ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_lists}},
      // The count appended says how far it got.
      {"pro_string_list_to_wide",
       {[&]() -> int64_t {
          if (!fill()) return 0;
          const int32_t n = pro_string_list_to_wide(list, &wide);
          // Stopping early is an accepted failure: 4 words converted with 4 in the wide list gives
          // 0. A count that disagrees with the list gives -1.
          if (n != xar_count(&wide)) return -1;
          return n == kWordCount ? 1 : 0;
        },
        qev_test::ZeroIsFailure, free_lists}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

TEST_F(TextAllocFailure, NewStrings) {
  char* narrow = nullptr;
  char16_t* wide = nullptr;
  // Each row sets one of the two pointers and leaves the other null. Resetting them after the free
  // keeps a later cleanup from freeing the same block again.
  auto free_both = [&] {
    memmgr_freemem_and_null(reinterpret_cast<void**>(&narrow));
    memmgr_freemem_and_null(reinterpret_cast<void**>(&wide));
  };
  // The formatted text comes from the thread's ring, which is given back
  // too, so that each run makes it again.
  auto free_ring_and_both = [&] {
    free_both();
    btk_printf_ring_release();
  };
  // Makes the pro_string_fmt result 304 characters long: "a-7-" and 300 times 'x'.
  const std::string long_text(300, 'x');
  const qev_test::AllocFailRow rows[] = {
      {"pro_strdup_upper",
       {[&]() -> int64_t { return TextStatus<char>(narrow = pro_strdup_upper("mixed Case"), "MIXED CASE"); },
        qev_test::ZeroIsFailure, free_both}},
      {"pro_wcsndup",
       {[&]() -> int64_t { return TextStatus<char16_t>(wide = pro_wcsndup(u"abcdef", 3), u"abc"); },
        qev_test::ZeroIsFailure, free_both}},
      {"pro_str_escape_replace",
       {[&]() -> int64_t {
          // The comma is replaced by the semicolon, and the escape character in the source is
          // doubled, so five characters become six.
          return TextStatus<char>(narrow = pro_str_escape_replace("a,b\\c", ',', ';', '\\'), "a;b\\\\c");
        },
        qev_test::ZeroIsFailure, free_both}},
      {"pro_wcs_replace_unit_new",
       {[&]() -> int64_t {
          return TextStatus<char16_t>(wide = pro_wcs_replace_unit_new(u"a/b/c", u'/', u'\\'), u"a\\b\\c");
        },
        qev_test::ZeroIsFailure, free_both}},
      {"pro_wstring_to_new_str",
       {[&]() -> int64_t { return TextStatus<char>(narrow = pro_wstring_to_new_str(u"caf\u00e9"), "caf\xc3\xa9"); },
        qev_test::ZeroIsFailure, free_both}},
      {"pro_string_fmt",
       {[&]() -> int64_t {
          return TextStatus<char>(narrow = pro_string_fmt("%s-%d-%s", "a", 7, long_text.c_str()), "a-7-" + long_text);
        },
        qev_test::ZeroIsFailure, free_ring_and_both, true}},
      {"pro_wstring_fmt",
       {[&]() -> int64_t {
          // The format and its %s argument are narrow UTF-8 while the result is wide, so the two
          // bytes of the accented letter must arrive as one unit.
          return TextStatus<char16_t>(wide = pro_wstring_fmt("%s=%d", "caf\xc3\xa9", 42), u"caf\u00e9=42");
        },
        qev_test::ZeroIsFailure, free_ring_and_both, true}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

TEST_F(TextAllocFailure, CountedStringsAndExpressions) {
  btkString s;
  const std::string first(100, 'a');
  const std::string second(200, 'b');
  const qev_test::AllocFailRow rows[] = {
      // A step that cannot get its block leaves the string as it was.
      {"btkString SetText then Append",
       {[&]() -> int64_t {
          s.SetText(first.c_str());
          // The result of SetText is read from the text itself: null means that the block was
          // refused, and any text other than the 100 letters is broken.
          if (s.Text() == nullptr) return 0;
          if (first != s.Text()) return -1;
          btkString tail;
          tail.SetText(second.c_str());
          if (tail.Text() == nullptr) return 0;
          s.Append(tail);
          // After Append there are two good outcomes: still the 100 letters 'a', so the append was
          // refused, or all 300 characters. A length between them would be a half-made string and
          // gives -1.
          if (first == s.Text()) return 0;
          return first + second == s.Text() ? 1 : -1;
        },
        qev_test::ZeroIsFailure, [&] { s.Release(); }}},
      // Without memory for its text the result is null.
      {"btkString::Format",
       {[&]() -> int64_t {
          // The whole result has 303 characters: 100, then "/5/", then 200.
          s = btkString::Format("%s/%d/%s", first.c_str(), 5, second.c_str());
          if (s.Text() == nullptr) return 0;
          return s.Text() != nullptr && first + "/5/" + second == s.Text() ? 1 : -1;
        },
        qev_test::ZeroIsFailure, [&] { s.Release(); }, true}},
      {"expr_evaluate",
       {[&]() -> int64_t {
          // The evaluator writes into its text, so each run gets a fresh array. The value is 9 - 2
          // + 8 = 15, with '^' as power.
          char16_t text[] = u"(1 + 2) * 3 - 4 / 2 + 2 ^ 3";
          double value = 0;
          if (expr_evaluate(text, &value) == 0) return 0;
          return value == 15 ? 1 : -1;
        },
        qev_test::ZeroIsFailure, nullptr, true}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

}  // namespace
