// The wide-string helpers: copies into the allocators, conversions into
// new, temporary and caller buffers, appends that reallocate (aliasing and
// failed allocations included), replacements, fields and tokens, compares
// across the two widths, title case and the visual order of Hebrew text.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/memmgr/pool.h"
#include "tests/support/message_capture.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"
#include "runtime/text/tests/fail_allocations.h"

namespace {

// A null pointer becomes the text <null>, since building a std::u16string from one is undefined. A
// test that expects a string then fails with a readable difference instead of crashing.
std::u16string WideOrNull(const char16_t* s) { return s == nullptr ? u"<null>" : std::u16string(s); }

// ------------------------------------------------------------ copies

TEST(WideHelpers, CutCopiesKeepOneElementForTheTerminator) {
  // n counts elements with the terminator included: 4 keeps "abc", 1 keeps the empty string, and 7
  // is the first size that holds all six letters. 0 and -1 leave no room even for the terminator
  // and give null, while 100 still gives just the text.
  struct Case {
    int32_t n;
    const char* copy;  // null: no copy
  } cases[] = {{0, nullptr}, {-1, nullptr}, {1, ""}, {4, "abc"}, {6, "abcde"}, {7, "abcdef"}, {100, "abcdef"}};
  for (const Case& c : cases) {
    char* narrow = pro_strndup("abcdef", c.n);
    char16_t* wide = pro_wcsndup(u"abcdef", c.n);
    // Both widths must refuse the same sizes. Nothing was allocated in that case, so the loop
    // skips the frees below.
    if (c.copy == nullptr) {
      EXPECT_EQ(narrow, nullptr) << c.n;
      EXPECT_EQ(wide, nullptr) << c.n;
      continue;
    }
    EXPECT_STREQ(narrow, c.copy) << c.n;
    // The expected wide text is made by widening char by char, which holds only because the table
    // is plain ASCII.
    EXPECT_EQ(WideOrNull(wide), std::u16string(c.copy, c.copy + strlen(c.copy))) << c.n;
    memmgr_freemem(narrow);
    memmgr_freemem(wide);
  }
  EXPECT_EQ(pro_strndup(nullptr, 3), nullptr);
}

TEST(WideHelpers, CopiesInEachAllocator) {
  char* heap = pro_strdup("heap");
  // 0xFFFF is not a character, yet the copy must carry it through like any other unit; only 0 ends
  // the text.
  char16_t* wide = pro_wcsdup(u"wide \xFFFF");
  char* clumped = pro_strdup_clump(nullptr, "clump");
  EXPECT_STREQ(heap, "heap");
  EXPECT_EQ(WideOrNull(wide), u"wide \xFFFF");
  EXPECT_STREQ(clumped, "clump");
  memmgr_freemem(heap);
  memmgr_freemem(wide);
  memmgr_freemem(clumped);

  // Strings made in the zone are not freed one by one. Their memory goes with mem_zone_free, so
  // they must not be used after it.
  mem_zone* zone = mem_zone_create(nullptr, 4096, 0);
  ASSERT_NE(zone, nullptr);
  EXPECT_STREQ(pro_strdup_pool(zone, "zone"), "zone");
  EXPECT_EQ(WideOrNull(pro_wcsdup_pool(zone, u"zone")), u"zone");
  EXPECT_EQ(WideOrNull(pro_mbs_to_wcs_pool(zone, "z\xC3\xA9")), u"z\u00E9");
  // The byte 0xFF cannot occur in UTF-8, so the conversion gives null and no partial text.
  EXPECT_EQ(pro_mbs_to_wcs_pool(zone, "bad \xFF"), nullptr);
  mem_zone_free(zone);
  EXPECT_EQ(pro_strdup_pool(nullptr, "x"), nullptr);

  // Upper case is found by character, not by byte: the two bytes C3 A9 turn into C3 89, and the
  // wide unit 00E9 into 00C9.
  char* upper = pro_strdup_upper("abc\xC3\xA9");
  char16_t* wide_upper = pro_wcsdup_upper(u"abc\u00E9");
  EXPECT_STREQ(upper, "ABC\xC3\x89");
  EXPECT_EQ(WideOrNull(wide_upper), u"ABC\u00C9");
  memmgr_freemem(upper);
  memmgr_freemem(wide_upper);

  // The failures last as long as this object lives. It stands at the end of the test because the
  // calls above need working allocations.
  FailAllocations fail;
  EXPECT_EQ(pro_strdup("x"), nullptr);
  EXPECT_EQ(pro_wcsndup(u"xyz", 2), nullptr);
}

// ------------------------------------------------------- conversions

TEST(WideHelpers, ConversionsIntoNewStringsFailCleanly) {
  // Six bytes become four units: two ASCII letters and two characters of two bytes.
  char16_t* wide = pro_mbs_to_new_wcs("gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(WideOrNull(wide), u"gr\u00FC\u00DF");
  memmgr_freemem(wide);
  // Illegal input: the half-converted string is freed (the leak check
  // would see it otherwise).
  EXPECT_EQ(pro_mbs_to_new_wcs("ok \xFF"), nullptr);
  EXPECT_EQ(pro_mbs_to_wcs_clump(nullptr, "ok \xFF"), nullptr);
  char* narrow = pro_wcs_to_new_mbs(u"\u4E2D");
  EXPECT_STREQ(narrow, "\xE4\xB8\xAD");
  memmgr_freemem(narrow);
  // A surrogate without its partner has no UTF-8 form, so the readable start "lone " is given up
  // as well and the result is null.
  EXPECT_EQ(pro_wcs_to_new_mbs(u"lone \xD800"), nullptr);
  EXPECT_EQ(pro_wcs_to_new_mbs(nullptr), nullptr);
}

TEST(WideHelpers, ConversionIntoACallerBufferReportsEachCase) {
  // size is in bytes and includes the terminator: "abc" needs 4, and one 00E9 needs 3 because it
  // takes two bytes. A text that does not fit or cannot be converted leaves an empty string, while
  // a bad argument leaves the buffer as it was.
  struct Case {
    const char16_t* text;
    int32_t size;
    int32_t status;
    const char* result;
  } cases[] = {
      {u"abc", 3, PRO_WCS_BUF_TOO_SMALL, ""},
      {u"abc", 4, PRO_WCS_BUF_DONE, "abc"},
      {u"\u00E9", 2, PRO_WCS_BUF_TOO_SMALL, ""},
      {u"\u00E9", 3, PRO_WCS_BUF_DONE, "\xC3\xA9"},
      {u"\xD800", 8, PRO_WCS_BUF_FAILED, ""},
      {nullptr, 8, PRO_WCS_BUF_BAD_ARGUMENT, "untouched"},
      {u"abc", 0, PRO_WCS_BUF_BAD_ARGUMENT, "untouched"},
  };
  for (const Case& c : cases) {
    // Filled anew for each case, so that an untouched buffer can be told from an emptied one.
    char out[16] = "untouched";
    EXPECT_EQ(pro_wcs_to_mbs_buf(c.text, out, c.size), c.status) << c.size;
    EXPECT_STREQ(out, c.result);
  }
  // A long text goes through a heap work buffer.
  std::u16string long_text(3000, u'\u00E9');
  // 3000 characters of two bytes make 6000 bytes, and the terminator makes 6001. Size 6000 is
  // therefore one too small, although the characters themselves would fit.
  std::vector<char> big(6001);
  EXPECT_EQ(pro_wcs_to_mbs_buf(long_text.c_str(), big.data(), 6001), PRO_WCS_BUF_DONE);
  EXPECT_EQ(strlen(big.data()), 6000u);
  EXPECT_EQ(pro_wcs_to_mbs_buf(long_text.c_str(), big.data(), 6000), PRO_WCS_BUF_TOO_SMALL);
  FailAllocations fail;
  // The same text and size succeeded above, so the work buffer's allocation is the one thing that
  // can fail here. The status must tell this apart from a buffer that is too small.
  EXPECT_EQ(pro_wcs_to_mbs_buf(long_text.c_str(), big.data(), 6001), PRO_WCS_BUF_NO_MEMORY);
}

TEST(WideHelpers, StrRetReportsAnOverlongTextAndCutsItToItsBuffer) {
  EXPECT_STREQ(str_ret(u"short \u00E9"), "short \xC3\xA9");
  {
    // STR_LEN units pass silently; one more is reported once, and still
    // converted whole as it fits the buffer's four bytes a unit.
    MessageCapture messages;
    const std::u16string at_limit(STR_LEN, u'a');
    EXPECT_EQ(strlen(str_ret(at_limit.c_str())), (size_t)STR_LEN);
    EXPECT_EQ(messages.console.err, "");
    const std::u16string over(STR_LEN + 1, u'b');
    EXPECT_EQ(std::string(str_ret(over.c_str())), std::string(STR_LEN + 1, 'b'));
    const std::string header = "*** FATAL ERROR in str_ret : ***";
    const std::string& err = messages.console.err;
    ASSERT_NE(err.find(header), std::string::npos) << err;
    // The second search starts one past the first hit, so finding nothing proves that the report
    // came once.
    EXPECT_EQ(err.find(header, err.find(header) + 1), std::string::npos) << err;
    EXPECT_TRUE(messages.saw("string \"" + std::string(STR_LEN + 1, 'b') + "\" is longer than STR_LEN")) << err;
  }
  // 520 three-byte characters need 1560 bytes: cut after the last whole
  // character inside STR_LEN * 4 bytes, never written past.
  MessageCapture messages;
  const std::u16string long_text(2 * STR_LEN, u'\u4E2D');
  // Copied into a std::string at once, because str_ret returns its own buffer and is called again
  // below.
  const std::string narrow = str_ret(long_text.c_str());
  // The integer division drops the partial character. With STR_LEN at 260 there are 1040 bytes,
  // 1040 / 3 gives 346 whole characters, and these take 1038 bytes.
  EXPECT_EQ(narrow.size(), (size_t)(STR_LEN * 4 / 3) * 3);
  EXPECT_EQ(narrow.find_first_not_of("\xE4\xB8\xAD"), std::string::npos);
  EXPECT_TRUE(messages.saw("str_ret"));
  EXPECT_STREQ(str_ret(u"again"), "again");
  EXPECT_EQ(str_ret(nullptr), nullptr);
}

TEST(WideHelpers, TemporaryBuffersRotateOverFourSlots) {
  // These pointers lead into the function's own slots, so the test does not free them.
  char16_t* first[4];
  for (int i = 0; i < 4; ++i) {
    const std::string text = "slot " + std::to_string(i);
    first[i] = pro_str_to_wstr_tmp(text.c_str());
    EXPECT_EQ(WideOrNull(first[i]), std::u16string(text.begin(), text.end()));
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(first[i], first[j]);
  // The fifth call comes round to the first slot and overwrites "slot 0". A result therefore has
  // to be used or copied before four more calls are made.
  EXPECT_EQ(pro_str_to_wstr_tmp("fifth"), first[0]);
  EXPECT_EQ(WideOrNull(first[1]), u"slot 1") << "still valid four calls later";
  // A longer text grows its slot; when the growth fails the call gives
  // null and the slot keeps its old buffer.
  const std::string long_text(1000, 'x');
  // The rotation now reaches the slot of first[1], whose buffer may move as it grows. That is why
  // first[1] was checked before this call and is not read after it.
  char16_t* grown = pro_str_to_wstr_tmp(long_text.c_str());
  EXPECT_EQ(pro_text::length_of(grown), 1000u);
  {
    // Longer than any slot has grown to, in this round or an earlier one.
    const std::string longer_text(2000, 'y');
    FailAllocations fail;
    EXPECT_EQ(pro_str_to_wstr_tmp(longer_text.c_str()), nullptr);
  }
  EXPECT_EQ(pro_str_to_wstr_tmp(nullptr), nullptr);
}

TEST(WideHelpers, UnitLengthsInTheNarrowEncodings) {
  btk_port_table.init();  // the legacy converter, as the load-time set-up makes it
  EXPECT_EQ(pro_wc_mb_len(u'a'), 1);
  EXPECT_EQ(pro_wc_mb_len(0x00E9), 2);
  EXPECT_EQ(pro_wc_mb_len(0x4E2D), 3);
  // A surrogate alone has no UTF-8 encoding, so the answer is -1 and not a length. Callers that
  // add up lengths must test for it.
  EXPECT_EQ(pro_wc_mb_len(0xD800), -1);
  EXPECT_EQ(pro_wc_legacy_len(u'a'), 1);
}

TEST(WideHelpers, IntArrayIntoANewXarray) {
  const int32_t values[] = {4, -5, 6};
  // The start value is no valid address: the function has to overwrite the pointer without reading
  // or freeing what it held.
  int32_t* array = reinterpret_cast<int32_t*>(1);
  int32_t count = 0;
  // The return value is the address of the caller's pointer, not the array. The xar functions take
  // that same address, as xar_count and xar_free do below.
  EXPECT_EQ(pro_int_array_to_xar(values, 3, &array, &count), &array);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(xar_count(&array), 3);
  EXPECT_EQ(array[1], -5);
  xar_free(&array);
  // count still holds 3 from the first call, so the 0 below shows that an empty input writes its
  // outputs too.
  pro_int_array_to_xar(values, 0, &array, &count);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 0);
}

// ------------------------------------------------------------- appends

TEST(WideHelpers, SetAndAppendMayTakeTheirTextFromTheOldString) {
  // The functions replace the string behind this pointer and store the new address in it. Any copy
  // of the old address is stale after a successful call.
  char16_t* held = nullptr;
  EXPECT_EQ(WideOrNull(pro_wcs_set(&held, u"hello world")), u"hello world");
  // The new text lies inside the string being replaced.
  EXPECT_EQ(WideOrNull(pro_wcs_set(&held, held + 6)), u"world");
  EXPECT_EQ(WideOrNull(pro_wcs_append_new(&held, held)), u"worldworld");
  // held + 8 is the "ld" at the end of "worldworld". The source must be read before the old string
  // is released.
  EXPECT_EQ(WideOrNull(pro_wcs_append_new(&held, held + 8)), u"worldworldld");
  EXPECT_EQ(pro_wcs_set(&held, nullptr), nullptr);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(WideOrNull(pro_wcs_append_new(&held, u"from null")), u"from null");
  // Appending null returns null but keeps the string, unlike setting null, which clears it. The
  // check after the failed allocations still finds "from null".
  EXPECT_EQ(pro_wcs_append_new(&held, nullptr), nullptr);
  EXPECT_EQ(pro_wcs_set(nullptr, u"x"), nullptr);

  char* narrow = nullptr;
  EXPECT_STREQ(pro_str_append_new(&narrow, "ab"), "ab");
  EXPECT_STREQ(pro_str_append_new(&narrow, narrow), "abab");
  {
    // A failed allocation keeps the old strings and says so.
    FailAllocations fail;
    // Keeping the old string on failure means that the new one must be allocated before the old
    // one is freed.
    EXPECT_EQ(pro_wcs_set(&held, u"other"), nullptr);
    EXPECT_EQ(pro_wcs_append_new(&held, u"more"), nullptr);
    EXPECT_EQ(pro_str_append_new(&narrow, "more"), nullptr);
  }
  EXPECT_EQ(WideOrNull(held), u"from null");
  EXPECT_STREQ(narrow, "abab");
  memmgr_freemem(held);
  memmgr_freemem(narrow);
}

TEST(WideHelpers, AppendsOfNarrowTextTakeAnyLength) {
  // Room for the first unit, 1000 appended ones, two more and the terminator: 1004 of the 1200.
  std::vector<char16_t> out(1200, 0);
  out[0] = u'>';
  const std::string tail(1000, 'y');
  pro_wcscat_mbs(out.data(), tail.c_str());
  EXPECT_EQ(pro_text::length_of(out.data()), 1001u);
  // The count is in converted characters, not bytes: 2 appends two of the three, where two bytes
  // would have given one.
  pro_wcsncat_mbs(out.data(), "\xC3\xA9\xC3\xA9\xC3\xA9", 2);
  EXPECT_EQ(std::u16string(out.data() + 1001), u"\u00E9\u00E9");
  EXPECT_EQ(pro_wcscat_mbs(nullptr, "x"), nullptr);
}

TEST(WideHelpers, ReplaceFirstAndAll) {
  char16_t out[600];
  char16_t* at = pro_wcs_replace_first(out, u"a-b-c", u"-", u"+");
  EXPECT_EQ(WideOrNull(out), u"a+b-c");
  // The result points at the replacement inside the destination, here one unit in, and not at the
  // start of the text.
  EXPECT_EQ(at, out + 1);
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(out, u"a-b-c", u"-", u"+")), u"a+b+c");
  // The scan goes on behind a match, so matches do not overlap: the first two letters become "b"
  // and the third stays.
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(out, u"aaa", u"aa", u"b")), u"ba");
  // An empty pattern does not match between the letters; the replacement is put once at the end.
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(out, u"abc", u"", u"!")), u"abc!");
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(out, u"abc", u"x", u"y")), u"abc");
  // Without a match this one returns null, whereas replace_all returns a plain copy of the text.
  // Callers cannot treat the two results alike.
  EXPECT_EQ(pro_wcs_replace_first(out, u"abc", u"x", u"y"), nullptr);
  // The destination may be the text.
  char16_t text[32] = u"one two two";
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(text, text, u"two", u"2")), u"one 2 2");
  // The replacement is longer than the match, so " two" has to move two units up within the same
  // buffer before it is overwritten. The match is at the start, so the returned pointer shows the
  // whole text.
  char16_t again[32] = u"one two";
  EXPECT_EQ(WideOrNull(pro_wcs_replace_first(again, again, u"one", u"three")), u"three two");
  EXPECT_EQ(WideOrNull(again), u"three two");
  // The 520-unit limits: one replacement may not grow the text to 520.
  const std::u16string long_text(515, u'a');
  // 515 - 1 + 6 is 520 and refused; with five letters the result is 519 and accepted.
  EXPECT_EQ(pro_wcs_replace_first(out, long_text.c_str(), u"a", u"bbbbbb"), nullptr);
  EXPECT_NE(pro_wcs_replace_first(out, long_text.c_str(), u"a", u"bbbbb"), nullptr);
  // The very first replacement would reach 520, so none is made and the text comes back unchanged,
  // not null.
  EXPECT_EQ(WideOrNull(pro_wcs_replace_all(out, long_text.c_str(), u"a", u"bbbbbb")), long_text);
  // A source that already has 520 units is refused outright, even though this replacement would
  // not make it longer.
  const std::u16string too_long(520, u'a');
  EXPECT_EQ(pro_wcs_replace_all(out, too_long.c_str(), u"a", u"b"), nullptr);
}

// ---------------------------------------------------- fields and tokens

TEST(WideHelpers, CountAndSplitFields) {
  // A delimiter at the end opens no further field, so "a,b," has two. Empty fields at the start
  // and in the middle count, and an empty text or a lone delimiter has one empty field.
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {{"a,b", {"a", "b"}}, {"a,b,", {"a", "b"}},     {",", {""}},
               {"", {""}},          {"a,,b", {"a", "", "b"}}, {",x", {"", "x"}}};
  for (const Case& c : cases) {
    EXPECT_EQ(pro_str_count_fields(c.text, ','), (int32_t)c.fields.size()) << c.text;
    char** fields = nullptr;
    ASSERT_EQ(pro_str_split(c.text, ',', &fields), (int32_t)c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.text;
    // Takes the address of the list so that it can null the caller's pointer after freeing.
    pro_str_split_free(&fields);
    EXPECT_EQ(fields, nullptr);

    const std::u16string wide(c.text, c.text + strlen(c.text));
    char16_t** wide_fields = nullptr;
    ASSERT_EQ(pro_wcs_split(wide.c_str(), u',', &wide_fields), (int32_t)c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(WideOrNull(wide_fields[i]), std::u16string(c.fields[i].begin(), c.fields[i].end()));
    pro_wcs_split_free(&wide_fields);
  }
  // A marker that is compared but not followed. Null text leaves the output alone, while a failed
  // allocation sets it to null; both return 0.
  char** untouched = reinterpret_cast<char**>(8);
  EXPECT_EQ(pro_str_count_fields(nullptr, ','), 0);
  EXPECT_EQ(pro_str_split(nullptr, ',', &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<char**>(8));
  pro_str_split_free(nullptr);
  FailAllocations fail;
  EXPECT_EQ(pro_str_split("a,b", ',', &untouched), 0);
  EXPECT_EQ(untouched, nullptr);
}

TEST(WideHelpers, TokensConsumeOneDelimiterPerCall) {
  char16_t text[] = u"a,,b;c";
  std::vector<std::u16string> tokens;
  // The first call passes the text, later ones pass null to go on from a position kept between
  // calls. Unlike the standard wcstok, two delimiters in a row give an empty token instead of
  // being skipped together.
  for (char16_t* t = pro_wcstok(text, u",;"); t != nullptr; t = pro_wcstok(nullptr, u",;")) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"", u"b", u"c"}));
  // Once the text is used up, further calls with null keep giving null.
  EXPECT_EQ(pro_wcstok(nullptr, u","), nullptr);
  char16_t empty[] = u"";
  EXPECT_EQ(pro_wcstok(empty, u","), nullptr);
}

// --------------------------------------------------------- comparisons

TEST(WideHelpers, NullRuleAndCaseFreeCompares) {
  // Null sorts before a string, and two nulls are equal.
  EXPECT_EQ(pro_wcscmp_null(nullptr, nullptr), 0);
  EXPECT_EQ(pro_wcscmp_null(nullptr, u"a"), -1);
  EXPECT_EQ(pro_wcscmp_null(u"a", nullptr), 1);
  EXPECT_EQ(pro_wcsicmp_null(nullptr, u"a"), -1);
  EXPECT_LT(pro_wcsicmp(u"abc", u"ABD"), 0);
  EXPECT_EQ(pro_wcsicmp(u"\u00E9t\u00E9", u"\u00C9T\u00C9"), 0);
  // The result is the difference of the upper-case units, so the sizes are exact: 'B' - 'A' is 1,
  // and in the next check 'B' against the terminator gives 'B', not 'b'.
  EXPECT_EQ(pro_wcsicmp(u"b", u"A"), 'B' - 'A');
  EXPECT_EQ(pro_wcsicmp(u"ab", u"a"), 'B');
  EXPECT_EQ(pro_wcsnicmp(u"abX", u"ABy", 2), 0);
  EXPECT_NE(pro_wcsnicmp(u"abX", u"ABy", 3), 0);
  EXPECT_EQ(pro_wcsnicmp(u"a", u"b", 0), 0);

  EXPECT_EQ(pro_wcs_cmp_mbs(u"gr\u00FC\u00DF", "gr\xC3\xBC\xC3\x9F"), 0);
  // The full-width letter is not folded to the ASCII one; 0xFF21 is simply greater than 0x41.
  EXPECT_GT(pro_wcs_cmp_mbs(u"\xFF21", "A"), 0);
  EXPECT_EQ(pro_wcsncmp_mbs(u"abcX", "abcY", 3), 0);
  EXPECT_EQ(pro_wcs_cmp_mbs(nullptr, "a"), -1);

  EXPECT_EQ(pro_wcsicmp_mbs(u"Abc", "aBC"), 0);
  EXPECT_LT(pro_wcsicmp_mbs(u"abc", "ABD"), 0);
  // The literal is split because a hex escape takes in all hex digits that follow: joined, the B
  // and C would become part of the escape.
  EXPECT_EQ(pro_wcsicmp_mbs(u"\u00C4bc",
                            "\xC3\xA4"
                            "BC"),
            0)
      << "the rest through wide text";
  EXPECT_EQ(pro_wcsnicmp_mbs(u"abcX", "ABCy", 3), 0);
  // The limit counts wide units. Three cover the accented letter, although the narrow text needs
  // four bytes for it; a limit of 4 reaches the differing X and y.
  EXPECT_EQ(pro_wcsnicmp_mbs(u"ab\u00E9X", "AB\xC3\x89y", 3), 0);
  EXPECT_NE(pro_wcsnicmp_mbs(u"ab\u00E9X", "AB\xC3\x89y", 4), 0);
  EXPECT_EQ(pro_wcsicmp_mbs(nullptr, nullptr), 0);
}

TEST(WideHelpers, ComparesAgainstNarrowTextSeeTheWholeText) {
  // The texts differ only after several hundred characters: beyond any
  // fixed conversion buffer.
  std::u16string wide = u"\u00E9" + std::u16string(600, u'x');
  std::string narrow = "\xC3\xA9" + std::string(600, 'x');
  EXPECT_EQ(pro_wcs_cmp_mbs(wide.c_str(), narrow.c_str()), 0);
  EXPECT_EQ(pro_wcsicmp_mbs(wide.c_str(), narrow.c_str()), 0);
  // The wide text ends after 601 units, so its terminator meets the added z and sorts first. The
  // limit of 700 below lies beyond that point and must not hide it.
  narrow += 'z';
  EXPECT_LT(pro_wcs_cmp_mbs(wide.c_str(), narrow.c_str()), 0);
  EXPECT_LT(pro_wcsicmp_mbs(wide.c_str(), narrow.c_str()), 0);
  EXPECT_LT(pro_wcsncmp_mbs(wide.c_str(), narrow.c_str(), 700), 0);
}

// --------------------------------------------------------- case, order

TEST(WideHelpers, TitleCaseByAlphanumericRuns) {
  char16_t out[32];
  // A capital starts each run of letters and digits. The hyphen ends a run, giving "World-X",
  // while the digit in "1st" belongs to the run and keeps the s small.
  EXPECT_EQ(pro_wcs_to_title(u"hELLO wORLD-x 1st \u00E9T\u00C9", out), 0);
  EXPECT_EQ(WideOrNull(out), u"Hello World-X 1st \u00C9t\u00E9");
}

// One line with its base direction. A result of 1 means that a new string was made, which the
// caller frees; 0 means that the output is the line's own pointer.
struct OrderCase {
  const char16_t* line;
  int32_t rtl;
  int32_t result;
  const char16_t* visual;  // null: the line itself comes back
};

TEST(WideHelpers, VisualOrderOfHebrewLines) {
  const OrderCase cases[] = {
      {u"plain (text) 12", 0, 0, nullptr},
      // A right-to-left run inside a left-to-right line is reversed.
      {u"ab \u05D0\u05D1\u05D2 cd", 0, 1, u"ab \u05D2\u05D1\u05D0 cd"},
      // Its number keeps its digits in reading order.
      {u"ab \u05D0\u05D1 12.5 \u05D2 cd", 0, 1, u"ab \u05D2 12.5 \u05D1\u05D0 cd"},
      // Tab-separated pieces are reversed each in place.
      {u"x \u05D0\u05D1\t\u05D2\u05D3 y", 0, 1, u"x \u05D1\u05D0\t\u05D3\u05D2 y"},
      // A right-to-left line: the whole line reversed, the left-to-right
      // run kept readable, the brackets around it exchanged.
      {u"\u05D0\u05D1\u05D2 (abc)", 1, 1, u"(abc) \u05D2\u05D1\u05D0"},
      {u"\u05D0 12", 1, 1, u"12 \u05D0"},
      // An escape run is one neutral piece; letters inside it do not count.
      {u"a \x01\u05D0\x02 b", 0, 0, nullptr},
      // A lone 0x01 (the next 0x02 is on the next line) is an ordinary
      // neutral unit, and the scan stops at the line feed.
      {u"a\x01 \u05D0\u05D1\n\x02", 0, 1, u"a\x01 \u05D1\u05D0\n\x02"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    char16_t* visual = nullptr;
    EXPECT_EQ(pro_wcs_visual_order(c.line, &visual, c.rtl), c.result);
    if (c.visual == nullptr) {
      EXPECT_EQ(visual, c.line);
    } else {
      // Stops the test here if the line itself came back, because the free below would then be
      // given a string literal.
      ASSERT_NE(visual, c.line);
      EXPECT_EQ(WideOrNull(visual), c.visual);
      memmgr_freemem(visual);
    }
  }
  char16_t* untouched = nullptr;
  EXPECT_EQ(pro_wcs_visual_order(nullptr, &untouched, 0), 0);
  EXPECT_EQ(untouched, nullptr);
}

}  // namespace
