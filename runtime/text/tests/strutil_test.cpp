// The string utilities: blanks and trims, names, quoting (with a round trip
// through the token reader), searches and array lookups, escapes (round
// trip), the wildcard rename, short numbers, bounded copies and formatting
// into new strings of any length.
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Building a std::u16string from null is undefined, so null becomes a marker text and a failed
// check prints a mismatch.
std::u16string Wide(const char16_t* s) { return s == nullptr ? u"<null>" : std::u16string(s); }

// ----------------------------------------------------- blanks and trims

TEST(StrUtil, BlankTestsAndPadding) {
  EXPECT_EQ(pro_str_is_blank(" \t\r\n"), 1);
  EXPECT_EQ(pro_str_is_blank(""), 1);
  EXPECT_EQ(pro_str_is_blank(" x"), 0);
  EXPECT_EQ(pro_str_is_blank("\xA0"), 0) << "a high byte is not white space";
  const char* text = "  x ";
  // The end pointer is inclusive: text + 1 covers the two blanks, and text + 2 already covers the
  // 'x'.
  EXPECT_EQ(pro_str_range_is_blank(text, text + 1), 1);
  EXPECT_EQ(pro_str_range_is_blank(text, text + 2), 0);
  // Unlike the narrow test above, the wide one does not take a newline as blank; null counts as
  // blank.
  EXPECT_EQ(pro_wcs_is_blank(u" \t"), 1);
  EXPECT_EQ(pro_wcs_is_blank(u" \n"), 0);
  EXPECT_EQ(pro_wcs_is_blank(nullptr), 1);

  struct Pad {
    const char* text;
    // size counts the terminator, so 5 pads "ab" to four characters. An empty text and one that
    // does not fit are left alone with result 0; "abcd" is already full and still gives 1.
    int32_t size;
    int32_t result;
    const char* padded;
  } pads[] = {{"ab", 5, 1, "ab  "}, {"abcd", 5, 1, "abcd"}, {"abcde", 5, 0, "abcde"}, {"", 5, 0, ""}, {"a", 1, 0, "a"}};
  for (const Pad& p : pads) {
    char buffer[16];
    strcpy(buffer, p.text);
    EXPECT_EQ(pro_str_pad_blanks(buffer, p.size), p.result) << p.text;
    EXPECT_STREQ(buffer, p.padded);
  }
}

TEST(StrUtil, Trims) {
  char narrow[] = " \t lead  \n second line";
  EXPECT_STREQ(pro_trim_blanks(narrow), "lead");
  char16_t wide[] = u"  both \t ";
  EXPECT_EQ(Wide(pro_wcs_trim(wide)), u"both");
  char16_t end[] = u"x \u3000";
  EXPECT_EQ(*pro_wcs_trim_end(end), 0);
  EXPECT_EQ(Wide(end), u"x") << "the port's white space, U+3000 included";
  char16_t blanks[] = u"x\u3000 \t\n";
  // This trim stops at U+3000, which the one above removes.
  pro_wcs_trim_end_blanks(blanks);
  EXPECT_EQ(Wide(blanks), u"x\u3000");
  char16_t moved[] = u"  \tmiddle \n";
  EXPECT_EQ(pro_wcs_trim_in_place(moved), moved);
  EXPECT_EQ(Wide(moved), u"middle");
  char cut[] = "one\ntwo\n";
  EXPECT_STREQ(pro_str_cut_newline(cut), "one");
  char16_t last[] = u"one\ntwo\nthree";
  EXPECT_EQ(Wide(pro_wcs_cut_last_newline(last)), u"one\ntwo");
  char printable[16];
  // The result is the end of the output. Three characters are kept: 'a', the blank and 'b'; the
  // control bytes 0x01 and 0x7F and both bytes of U+00E9 are dropped.
  EXPECT_EQ(pro_str_keep_printable("a\x01 b\x7F\xC3\xA9", printable), printable + 3);
  EXPECT_STREQ(printable, "a b");
}

TEST(StrUtil, DeleteAtPattern) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* result;
  } cases[] = {{"aab", "ab", "ab"},
               {"abab", "ab", "bb"},
               {"aaaa", "aa", "a"},
               {"xyz", "q", "xyz"},
               {"xyz", "", "xyz"}};  // an empty pattern changes nothing and ends
  // Each match loses only its first character, and the same place is then tried again without
  // going back. "aaaa" shrinks to "aaa", "aa" and "a"; "aab" loses the 'a' at 1 and gives "ab",
  // which is not matched again from 0.
  for (const Case& c : cases) {
    char buffer[16];
    strcpy(buffer, c.text);
    EXPECT_EQ(pro_str_delete_at_pattern(buffer, c.pattern), nullptr);
    EXPECT_STREQ(buffer, c.result) << c.text << " / " << c.pattern;
  }
}

// --------------------------------------------------------------- names

class Names : public ::testing::Test {
 protected:
  // The extra characters persist between calls, so they are cleared after each test, also after
  // one that stopped at a failure.
  void TearDown() override { pro_name_extra_chars_clear(); }
};

TEST_F(Names, ValidNamesAndTheSuffixRule) {
  EXPECT_EQ(pro_wname_has_bad_char(u"part_1"), 0);
  EXPECT_EQ(pro_wname_has_bad_char(u"-x"), 1);
  EXPECT_EQ(pro_wname_has_bad_char(u"a b"), 1);
  EXPECT_EQ(pro_wname_has_bad_char(u"name<rev>"), 1) << "no suffix while the extra characters are off";
  EXPECT_EQ(pro_name_allow_wildcards(), 0);
  EXPECT_EQ(pro_wname_has_bad_char(u"name<rev>"), 0);
  EXPECT_EQ(pro_wname_has_bad_char(u"name<rev"), 1);
  EXPECT_EQ(pro_wname_valid_length(u"name<rev"), 7);
  EXPECT_EQ(pro_wname_has_bad_char(u"name<rev>x"), 1);
  EXPECT_EQ(pro_wname_has_bad_char(u"a*b?$"), 0);
  EXPECT_EQ(pro_name_is_extra_char(u'*'), 1);
  EXPECT_EQ(pro_name_is_extra_char(0), 0);

  // The previous characters come back within the caller's size.
  char16_t previous[3] = {9, 9, 9};
  EXPECT_EQ(pro_name_extra_chars_set(u"<>", previous, 3), 1);
  EXPECT_EQ(Wide(previous), u"*?");
  EXPECT_EQ(pro_wname_has_bad_char(u"a<b"), 0) << "'<' is an extra character: no suffix rule";
  pro_name_extra_chars_clear();
  EXPECT_EQ(pro_name_is_extra_char(u'<'), 0);
  EXPECT_EQ(pro_name_extra_chars_set(nullptr, nullptr, 0), 0);

  // Narrow names of any length are checked whole.
  std::string long_name(600, 'a');
  EXPECT_EQ(pro_name_has_bad_char(long_name.c_str()), 0);
  long_name += ' ';
  EXPECT_EQ(pro_name_has_bad_char(long_name.c_str()), 1);
  EXPECT_EQ(pro_name_has_bad_char(nullptr), 0);
}

TEST_F(Names, NonNameCharactersAndByteClasses) {
  struct Case {
    const char16_t* name;
    int32_t plain, dotted;
  } cases[] = {{u"ok_name-1", 0, 0}, {u"-lead", 1, 1}, {u"a.b", 1, 0},          {u"a\"b", 1, 0},
               {u".ab", 1, 0},       {u"a b", 1, 1},   {u"\u4E2D\u6587", 0, 0}, {u"", 0, 0}};
  for (const Case& c : cases) {
    // The dotted form differs in just two characters here, '.' and '"'. A leading '-' is refused
    // by both, though '-' inside a name is fine; Han units pass. The message prints the row's
    // index.
    EXPECT_EQ(pro_wcs_has_non_name_char(c.name), c.plain) << (&c - cases);
    EXPECT_EQ(pro_wcs_has_non_name_char_dotted(c.name), c.dotted) << (&c - cases);
  }
  EXPECT_EQ(pro_is_name_char('a'), 1);
  EXPECT_EQ(pro_is_name_char('-'), 1);
  EXPECT_EQ(pro_is_name_char('.'), 0);
  // A high byte passed as a negative char is a byte, not an out-of-range
  // index into the class table.
  EXPECT_EQ(pro_is_name_char((char)0xE9), 0);
  EXPECT_EQ(pro_is_name_char(-1), 0);
}

// ------------------------------------------------------------- quoting

TEST(StrUtil, StripQuotes) {
  struct Case {
    const char16_t* text;
    const char16_t* stripped;
  } cases[] = {{u"\"abc\"", u"abc"}, {u"'abc\"  \t", u"abc"}, {u"abc'", u"abc"},
               {u"\"abc", u"abc"},   {u"ab c ", u"ab c "},    {u"\"", u""}};
  // The two quotes need not be of the same kind, nor both be there. Blanks after a closing quote
  // go with it, while a text without quotes keeps its trailing blank.
  for (const Case& c : cases) {
    char16_t out[16];
    EXPECT_EQ(pro_wcs_strip_quotes(c.text, out), out);
    EXPECT_EQ(Wide(out), c.stripped);
  }
  char16_t untouched[] = u"keep";
  EXPECT_EQ(pro_wcs_strip_quotes(u"", untouched), nullptr);
  EXPECT_EQ(Wide(untouched), u"keep");
  // Any length, in place.
  std::u16string long_text = u"\"" + std::u16string(300, u'q') + u"\"";
  EXPECT_EQ(Wide(pro_wcs_strip_quotes(long_text.data(), long_text.data())), std::u16string(300, u'q'));
}

TEST(StrUtil, QuotedTokens) {
  const char16_t* cursor = u"  'a b' c";
  char16_t token[16];
  // Delimiters in front are skipped, the quotes are removed, and the blank between them does not
  // end the token. The cursor stops on the delimiter after it and becomes null once the text is
  // used up.
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, u" ", 16, token), PRO_QUOTE_DONE);
  EXPECT_EQ(Wide(token), u"a b");
  EXPECT_EQ(Wide(cursor), u" c");
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, u" ", 16, token), PRO_QUOTE_DONE);
  EXPECT_EQ(Wide(token), u"c");
  EXPECT_EQ(cursor, nullptr);

  const char16_t* text = u"\"it's\" 'say \"hi\"'";
  cursor = text;
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, u" ", 16, token), PRO_QUOTE_DONE);
  EXPECT_EQ(Wide(token), u"it's");
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, u" ", 16, token), PRO_QUOTE_DONE);
  EXPECT_EQ(Wide(token), u"say \"hi\"");

  // Too small: the cursor stays; open quote; quotes as delimiters.
  cursor = u"abcdef";
  // Six units need a size of 7. At 6 the token holds the first five, and since the cursor has not
  // moved the same token can be read again with more room, as the call with 7 does.
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, nullptr, 6, token), PRO_QUOTE_TOO_SMALL);
  EXPECT_EQ(Wide(token), u"abcde");
  EXPECT_EQ(Wide(cursor), u"abcdef");
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, nullptr, 7, token), PRO_QUOTE_DONE);
  cursor = u"'open";
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, nullptr, 16, token), PRO_QUOTE_OPEN);
  cursor = u"x";
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, u"'", 16, token), PRO_QUOTE_BAD_ARGUMENT);
  EXPECT_EQ(pro_wcs_quoted_token(&cursor, nullptr, 0, token), PRO_QUOTE_BAD_ARGUMENT);
}

TEST(StrUtil, QuoteChoosesTheQuotes) {
  struct Case {
    const char16_t* text;
    const char16_t* specials;
    int32_t size;
    int32_t result;
    const char16_t* quoted;
  } cases[] = {
      {u"a b", u" ", 16, PRO_QUOTE_DONE, u"\"a b\""},
      {u"it's", nullptr, 16, PRO_QUOTE_DONE, u"\"it's\""},
      {u"\"", nullptr, 16, PRO_QUOTE_DONE, u"'\"'"},
      {u"plain", u" ", 16, PRO_QUOTE_DONE, u"plain"},
      {u"a b", u" ", 5, PRO_QUOTE_TOO_SMALL, u""},
      {u"a b", u" ", 6, PRO_QUOTE_DONE, u"\"a b\""},
      {u"a b", u" ", 3, PRO_QUOTE_BAD_ARGUMENT, u"keep"},
      {u"", nullptr, 16, PRO_QUOTE_BAD_ARGUMENT, u"keep"},
      {u"x", u"\"", 16, PRO_QUOTE_BAD_ARGUMENT, u"keep"},
      // Both kinds: the switch of quotes takes room a unit at a time.
      {u"a\"b'c", nullptr, 10, PRO_QUOTE_DONE, u"'a\"b'\"'c\""},
      {u"a\"b'c", nullptr, 9, PRO_QUOTE_TOO_SMALL, u""},
  };
  // Quotes are added only where the text holds a special unit or a quote. "a b" takes 3 units, 2
  // quotes and a terminator, so 6 fits and 5 gives an empty text. "keep" marks the rows where the
  // destination must stay untouched. In the last rows the output is 'a"b' followed by "'c", nine
  // units, so 10 is the least size.
  for (const Case& c : cases) {
    char16_t out[32] = u"keep";
    EXPECT_EQ(pro_wcs_quote(c.text, c.specials, c.size, out), c.result) << (&c - cases);
    EXPECT_EQ(Wide(out), c.quoted) << (&c - cases);
  }
}

TEST(StrUtil, QuotedTextReadsBackAsTheSameToken) {
  // Every unit survives the round trip, also where both quotes occur (a
  // unit equal to the open quote goes into a segment of the other quote).
  std::mt19937 rng(23);
  const char16_t kUnits[] = {u'a', u'"', u'\'', u' ', u'b'};
  // At least one unit, because an empty text is a bad argument to pro_wcs_quote. Ten units fit
  // easily: even with a quoted segment for each one the result is 30 units and a terminator.
  std::uniform_int_distribution<int> length(1, 10), pick(0, 4);
  for (int i = 0; i < 3000; ++i) {
    std::u16string text;
    for (int n = length(rng); n > 0; --n) text += kUnits[pick(rng)];
    char16_t quoted[64];
    ASSERT_EQ(pro_wcs_quote(text.c_str(), u" ", 64, quoted), PRO_QUOTE_DONE);
    const char16_t* cursor = quoted;
    char16_t token[64];
    ASSERT_EQ(pro_wcs_quoted_token(&cursor, u" ", 64, token), PRO_QUOTE_DONE) << std::string(text.begin(), text.end());
    ASSERT_EQ(Wide(token), text) << std::string(quoted, quoted + pro_wcslen(quoted)).size();
    // A null cursor means the whole quoted text was one token, blanks included.
    ASSERT_EQ(cursor, nullptr);
  }
}

TEST(StrUtil, EscapeMapInsideEscapeRuns) {
  char16_t text[] = u"tub \x01tub x\x02tub";
  // 0x01 starts a run and 0x02 ends it; only the text between them changes. Each unit maps to one
  // unit ('t' to '"', the blank to '~', 'x' to itself), so the length stays and the work is done
  // in place.
  pro_wcs_escape_map(text);
  EXPECT_EQ(Wide(text), u"tub \x01\"!l~x\x02tub");
}

// --------------------------------------------------- searching, comparing

TEST(StrUtil, Indexes) {
  EXPECT_EQ(pro_wcs_index(u"abcabc", u"ca"), 2);
  // The wide and narrow searches report differently: wide gives -1 for an empty pattern and -2 for
  // no match, narrow gives 0 for an empty pattern in a text with content and -1 for no match.
  EXPECT_EQ(pro_wcs_index(u"abc", u""), -1);
  EXPECT_EQ(pro_wcs_index(u"abc", u"x"), -2);
  EXPECT_EQ(pro_str_index("abcabc", "ca"), 2);
  EXPECT_EQ(pro_str_index("abc", ""), 0);
  EXPECT_EQ(pro_str_index("", ""), -1);
  EXPECT_EQ(pro_str_index("abc", "abcd"), -1);
  EXPECT_EQ(pro_str_index_nocase("xxAbC", "aBc"), 2);
  EXPECT_EQ(pro_str_index_nocase("\xC3\xA9", "\xC3\x89"), -1) << "high bytes are not folded";
}

TEST(StrUtil, ArrayLookups) {
  const char16_t* items[] = {u"Alpha", nullptr, u"beta", u"ALPHA"};
  // The last argument is 1 for an exact comparison and 0 for one without case, where "Alpha" at 0
  // comes first. The null entry is skipped.
  EXPECT_EQ(pro_wcs_array_find(items, 4, u"ALPHA", 1), 3);
  EXPECT_EQ(pro_wcs_array_find(items, 4, u"ALPHA", 0), 0);
  EXPECT_EQ(pro_wcs_array_find_range(items, 1, 2, u"alpha", 0), -1);
  // "beta" sits at 2, so a count of 1 would find it; -1 shows that the second number is an end
  // index and that a reversed range is empty.
  EXPECT_EQ(pro_wcs_array_find_range(items, 2, 1, u"beta", 1), -1);
  EXPECT_EQ(pro_wcs_array_find(items, 4, nullptr, 1), -1);
  EXPECT_EQ(pro_wcs_array_find_substring(items, 4, 0, u"ph", 1), 0);
  EXPECT_EQ(pro_wcs_array_find_substring(items, 4, 1, u"ph", 0), 3);
  EXPECT_EQ(pro_wcs_array_find_substring(items, 4, 1, u"ph", 1), -1);
  EXPECT_EQ(pro_wcs_array_find_substring(items, 4, 5, u"a", 1), -1);
  EXPECT_EQ(pro_wcs_array_find_substring(items, 4, 4, u"a", 1), -1);
  // Items and texts longer than any fixed work area.
  const std::u16string long_item = std::u16string(700, u'x') + u"Needle";
  const char16_t* long_items[] = {long_item.c_str()};
  EXPECT_EQ(pro_wcs_array_find_substring(long_items, 1, 0, u"NEEDLE", 0), 0);
  const std::u16string long_text = std::u16string(600, u'X') + u"NEEDLE";
  // The 600 units match from offset 100 of the item, so that "NEEDLE" meets "Needle" without
  // regard to case.
  EXPECT_EQ(pro_wcs_array_find_substring(long_items, 1, 0, long_text.c_str(), 0), 0);

  const char* names[] = {"one", nullptr, "Two"};
  const char* kinds[] = {"a", "b", "c"};
  EXPECT_EQ(pro_str_array_find(names, 3, "two", 0), 2);
  EXPECT_EQ(pro_str_array_find(names, 3, "two", 1), -1);
  EXPECT_EQ(pro_str_array_find_pair(names, "Two", kinds, "c", 3, 1), 2);
  EXPECT_EQ(pro_str_array_find_pair(names, "Two", kinds, "a", 3, 1), -1);

  const char16_t* left[] = {u"a", nullptr, u"c"};
  const char16_t* right[] = {u"a", nullptr, u"d"};
  // Two nulls at the same index are equal, so the third pair decides; with a count of 2 it is not
  // looked at.
  EXPECT_LT(pro_wcs_array_compare(left, right, 3), 0);
  EXPECT_EQ(pro_wcs_array_compare(left, right, 2), 0);
}

TEST(StrUtil, PointerCompareSortsNullFirst) {
  std::vector<const char*> texts = {"pear", nullptr, "apple", "fig"};
  qsort(texts.data(), texts.size(), sizeof(const char*), pro_strptr_compare);
  EXPECT_EQ(texts[0], nullptr);
  EXPECT_STREQ(texts[1], "apple");
  EXPECT_STREQ(texts[3], "pear");
  EXPECT_EQ(pro_strptr_compare(nullptr, nullptr), 0);
}

TEST(StrUtil, CaseFreeByteCompares) {
  EXPECT_EQ(pro_str_nocase_cmp("Hello", "hELLO"), 0);
  EXPECT_LT(pro_str_nocase_cmp("abc", "ABD"), 0);
  EXPECT_EQ(pro_str_nocase_cmp("a[", "A["), 0);
  EXPECT_GT(pro_str_nocase_cmp("\xE9", "\xC9"), 0) << "bytes from 0x80 are not folded";
  // The result is the difference of the folded bytes: 'a' is raised to 'A', and 0xE9 - 0x41 is
  // 168. With signed bytes it would be negative.
  EXPECT_EQ(pro_str_nocase_cmp("\xE9", "a"), 0xE9 - 'A') << "and compare unsigned";
  EXPECT_EQ(pro_str_nocase_ncmp("abcX", "ABCy", 3), 0);
}

// ------------------------------------------------ escapes, replacements

TEST(StrUtil, EscapeAndUnescapeRoundTrip) {
  // '|' turns into '/', so a '/' that was already there needs the escape in front to stay
  // distinguishable, and the escape itself is doubled. The caller frees each result with
  // memmgr_freemem.
  char* escaped = pro_str_escape_replace("a|b\\c", '|', '/', '\\');
  EXPECT_STREQ(escaped, "a/b\\\\c");
  memmgr_freemem(escaped);
  escaped = pro_str_escape_replace("x/y", '|', '/', '\\');
  EXPECT_STREQ(escaped, "x\\/y");
  memmgr_freemem(escaped);
  // A trailing escape ends the text instead of reading past it.
  char* unescaped = pro_str_unescape_replace("ab\\", '/', '|', '\\');
  EXPECT_STREQ(unescaped, "ab");
  memmgr_freemem(unescaped);

  std::mt19937 rng(29);
  std::uniform_int_distribution<int> length(0, 12), pick(0, 3);
  const char16_t kUnits[] = {u'|', u'/', u'\\', u'x'};
  for (int i = 0; i < 2000; ++i) {
    std::u16string text;
    for (int n = length(rng); n > 0; --n) text += kUnits[pick(rng)];
    char16_t* e = pro_wcs_escape_replace(text.c_str(), u'|', u'/', u'\\');
    char16_t* u = pro_wcs_unescape_replace(e, u'/', u'|', u'\\');
    ASSERT_EQ(Wide(u), text);
    memmgr_freemem(e);
    memmgr_freemem(u);
    const std::string narrow(text.begin(), text.end());
    char* ne = pro_str_escape_replace(narrow.c_str(), '|', '/', '\\');
    char* nu = pro_str_unescape_replace(ne, '/', '|', '\\');
    ASSERT_STREQ(nu, narrow.c_str());
    memmgr_freemem(ne);
    memmgr_freemem(nu);
  }
  char16_t* replaced = pro_wcs_replace_unit_new(u"a-b-c", u'-', u'_');
  EXPECT_EQ(Wide(replaced), u"a_b_c");
  memmgr_freemem(replaced);
  EXPECT_EQ(pro_wcs_escape_replace(nullptr, 1, 2, 3), nullptr);
}

TEST(StrUtil, WildcardRename) {
  struct Case {
    const char16_t* pattern;
    const char16_t* template_text;
    const char16_t* text;
    int32_t result;
    const char16_t* renamed;
  } cases[] = {
      // A leading '*' (an empty first piece) matches in place.
      {u"*.prt", u"*.bak", u"gear.prt", 1, u"gear.bak"},
      {u"a*b*c", u"x*y*z", u"a12b34c", 1, u"x12y34z"},
      {u"**", u"<*|*>", u"abc", 1, u"<|abc>"},
      {u"gear.prt", u"copy.prt", u"gear.prt", 1, u"copy.prt"},
      {u"gear.prt", u"copy.prt", u"gear.prt.1", 0, nullptr},
      {u"*.prt", u"*.bak", u"gear.asm", 0, nullptr},
      {u"*.prt", u"bak", u"gear.prt", 0, nullptr},  // the '*' counts differ
      {u"a*", u"b*", u"ba", 0, nullptr},            // the first piece must start the text
      {u"*.prt", u"*.bak", u"a.prt.prt", 1, u"a.prt.bak"},
      {u"*$", u"*#", u"a$b$", 1, u"a$b#"},  // a '$' in the text is an ordinary unit
  };
  // Each '*' of the template takes the text that the '*' of the same rank matched: for a*b*c the
  // stars take 12 and 34, giving x12y34z. In "**" the first takes nothing and the second all of
  // "abc". The last piece has to end the text, so in "a.prt.prt" the star takes "a.prt". Rows with
  // result 0 do not check the destination.
  for (const Case& c : cases) {
    char16_t out[64] = u"untouched";
    EXPECT_EQ(pro_wcs_wildcard_rename(c.pattern, c.template_text, c.text, out), c.result) << (&c - cases);
    if (c.renamed != nullptr) {
      EXPECT_EQ(Wide(out), c.renamed) << (&c - cases);
    }
  }
  // Long names, and the text as the destination.
  std::u16string name = std::u16string(400, u'n') + u".prt";
  std::vector<char16_t> buffer(500, 0);
  std::copy(name.begin(), name.end(), buffer.begin());
  // Source and destination are the same buffer and the result is longer, 408 units against 404, so
  // the part taken from the text must not be overwritten before it is used.
  EXPECT_EQ(pro_wcs_wildcard_rename(u"*.prt", u"old_*.bak", buffer.data(), buffer.data()), 1);
  EXPECT_EQ(Wide(buffer.data()), u"old_" + std::u16string(400, u'n') + u".bak");
  int32_t positions[2];
  EXPECT_EQ(pro_wcs_star_positions(u"*a*b*", positions, 2), 3);
  EXPECT_EQ(positions[1], 2);
}

// ------------------------------------------------------- copies, numbers

TEST(StrUtil, ParseShort) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {{"123", 123},       {"-5", -5},   {"0123", 0}, {"40000", 0}, {"32767", 32767},
               {"-32768", -32768}, {"32768", 0}, {"0", 0},    {"-", 0},     {"", 0},
               {"12a", 0},         {" 12", 0},   {"+12", 0},  {"-0", 0},    {"99999999999999999999999", 0}};
  // Whatever is not a plain short gives 0: a leading zero, a plus sign, a blank, trailing letters
  // or a value outside -32768 to 32767. A caller therefore cannot tell "0" from a refused text.
  for (const Case& c : cases) EXPECT_EQ(pro_parse_short(c.text), c.value) << c.text;
  EXPECT_EQ(pro_parse_short(nullptr), 0);
}

TEST(StrUtil, BoundedCopies) {
  char out[8] = "xxxxxxx";
  EXPECT_EQ(pro_strcpy_bounded("abc", 4, out), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(pro_strcpy_bounded("abcd", 4, out), 1);
  EXPECT_STREQ(out, "");
  // A size below 1 has no room even for "": nothing is written.
  strcpy(out, "keep");
  EXPECT_EQ(pro_strcpy_bounded("a", 0, out), 1);
  EXPECT_EQ(pro_strcpy_bounded("a", -5, out), 1);
  EXPECT_STREQ(out, "keep");
  char16_t wide[8] = u"keep";
  EXPECT_EQ(pro_wcscpy_bounded(u"abcdefgh", 8, wide), 1);
  EXPECT_EQ(Wide(wide), u"");
  EXPECT_EQ(pro_wcscpy_bounded(u"abcdefg", 8, wide), 0);
  EXPECT_EQ(pro_wcscpy_bounded(u"a", 0, wide), 1);
  EXPECT_EQ(Wide(wide), u"abcdefg");

  char term[6] = "zzzzz";
  EXPECT_STREQ(pro_strncpy_term(term, "abcdefgh", 4), "abc");
  EXPECT_EQ(term[4], 'z');
  char16_t wterm[6] = u"zzzzz";
  EXPECT_EQ(Wide(pro_wcsncpy_term(wterm, u"abcdefgh", 4)), u"abc");
  char16_t cat[8] = u"ab";
  // n bounds the whole result with its terminator, not the number of units added: "ab" takes three
  // more at 6.
  pro_wcsncat_bounded(cat, u"cdefghij", 6);
  EXPECT_EQ(Wide(cat), u"abcde");
  pro_wcsncat_bounded(cat, u"xyz", 4);
  EXPECT_EQ(Wide(cat), u"abcde") << "already as long as n";

  char line[16];
  char* cursor = line;
  EXPECT_EQ(pro_str_put(&cursor, "ab"), line);
  pro_str_put(&cursor, "cd");
  *cursor = '\0';
  EXPECT_STREQ(line, "abcd");
  char16_t wline[16];
  char16_t* wcursor = wline;
  pro_wcs_put(&wcursor, u"xy");
  *wcursor = 0;
  EXPECT_EQ(Wide(wline), u"xy");
}

TEST(StrUtil, IntListStopsAt171Units) {
  int32_t* ints = nullptr;
  const int32_t three[] = {1, 2, 3};
  ints = static_cast<int32_t*>(xar_alloc_global(3, 4, 1));
  memcpy(ints, three, sizeof three);
  char16_t out[180];
  EXPECT_EQ(pro_wcs_int_list(out, ints), 1);
  EXPECT_EQ(Wide(out), u"1, 2, 3");
  xar_free(&ints);
  EXPECT_EQ(pro_wcs_int_list(out, nullptr), 0);
  EXPECT_EQ(Wide(out), u"");

  ints = static_cast<int32_t*>(xar_alloc_global(100, 4, 1));
  // Eight units per number and two for the separator make about 1000 units, far more than out
  // holds.
  for (int32_t i = 0; i < 100; ++i) ints[i] = -1000000 - i;
  EXPECT_EQ(pro_wcs_int_list(out, ints), 1);
  const std::u16string list(out);
  // 171 units of numbers and the five of ", ..." make 176, below the 180 cells of out.
  EXPECT_LE(list.size(), 176u);
  EXPECT_EQ(list.substr(list.size() - 5), u", ...");
  xar_free(&ints);
}

TEST(StrUtil, FormattingGivesTheWholeText) {
  // Longer than the 10,000 bytes and 4,000 units such texts once had.
  const std::string long_arg(20000, 'q');
  char* narrow = pro_string_fmt("<%s>", long_arg.c_str());
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(strlen(narrow), 20002u);
  memmgr_freemem(narrow);
  char16_t* wide = pro_wstring_fmt("%s\xC3\xA9", long_arg.c_str());
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(pro_wcslen(wide), 20001u);
  EXPECT_EQ(wide[20000], 0x00E9);
  memmgr_freemem(wide);
  std::vector<char> destination(30000, 0);
  strcpy(destination.data(), "head:");
  // No size is passed, so the caller has to provide the room. 5 for "head:", 3 for "42/" and 20000
  // make the length.
  pro_str_append_fmt(destination.data(), "%d/%s", 42, long_arg.c_str());
  EXPECT_EQ(strlen(destination.data()), 5u + 3u + 20000u);

  char* dup = pro_string_dup("dup");
  EXPECT_STREQ(dup, "dup");
  memmgr_freemem(dup);
  char16_t* wdup = pro_wstring_dup(u"dup");
  EXPECT_EQ(Wide(wdup), u"dup");
  memmgr_freemem(wdup);
  // An empty text gives null and not a new empty string, so there is nothing to free.
  EXPECT_EQ(pro_wstring_to_new_str(u""), nullptr);
  char* converted = pro_wstring_to_new_str(u"\u00E9");
  EXPECT_STREQ(converted, "\xC3\xA9");
  memmgr_freemem(converted);
}

TEST(StrUtil, ModeIntAndSeparators) {
  const int32_t before = pro_str_mode_get();
  EXPECT_EQ(pro_str_mode_set(7), before);
  EXPECT_EQ(pro_str_mode_get(), 7);
  // The mode outlives the test, so the value found at the start is put back; pro_str_mode_set
  // returns the previous one.
  pro_str_mode_set(before);
  char path[] = "a\\b|c/d";
  EXPECT_EQ(pro_convert_separators(path, PRO_SEPARATORS_SLASH, 0), 0);
  EXPECT_STREQ(path, "a/b/c/d");
}

}  // namespace
