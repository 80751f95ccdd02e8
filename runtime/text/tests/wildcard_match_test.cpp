// Wildcard and glob matching: the simple and the glob match against the C
// library's fnmatch over generated ASCII tables (the glob's departures from
// fnmatch named and shown on their own), the '*'-only wide match, the
// memo that keeps many stars polynomial against plain backtracking, and the
// tests for wildcard characters.
#include <fnmatch.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/console/console.h"
#include "runtime/text/pro_match.h"
#include "tests/support/console_sink_capture.h"

namespace {

std::u16string AsciiToU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Every string of length 0 to max_length over the alphabet.
std::vector<std::string> AllStrings(const std::string& alphabet, size_t max_length) {
  std::vector<std::string> out = {""};
  for (size_t begin = 0, length = 1; length <= max_length; ++length) {
    const size_t end = out.size();
    for (size_t i = begin; i < end; ++i)
      for (char c : alphabet) out.push_back(out[i] + c);
    begin = end;
  }
  return out;
}

bool Fnmatch(const std::string& pattern, const std::string& text, int flags) {
  return fnmatch(pattern.c_str(), text.c_str(), flags) == 0;
}

// ------------------------------------------------------------ simple match

TEST(WildcardMatch, AgreesWithFnmatchOnStarsAndQuestionMarks) {
  // '[' and '\' are plain units here but special to fnmatch: left out.
  int compared = 0;
  for (const std::string& pattern : AllStrings("ab*?", 5))
    for (const std::string& text : AllStrings("ab", 5)) {
      const int32_t want = Fnmatch(pattern, text, 0);
      ASSERT_EQ(pro_wildcard_match(text.c_str(), pattern.c_str()), want) << pattern << " / " << text;
      ASSERT_EQ(pro_simple_wildcard_match(text.c_str(), pattern.c_str()), want) << pattern << " / " << text;
      ASSERT_EQ(pro_wcs_wildcard_match(AsciiToU16(text).c_str(), AsciiToU16(pattern).c_str()), want)
          << pattern << " / " << text;
      ++compared;
    }
  EXPECT_EQ(compared, 1365 * 63);
}

TEST(WildcardMatch, NullArgumentsAndPlainBrackets) {
  EXPECT_EQ(pro_wildcard_match("abc", nullptr), 1);
  EXPECT_EQ(pro_wildcard_match(nullptr, "x"), 1);
  EXPECT_EQ(pro_wcs_wildcard_match(nullptr, u"x"), 1);
  EXPECT_EQ(pro_simple_wildcard_match(nullptr, "*"), 0);
  EXPECT_EQ(pro_simple_wildcard_match("a", nullptr), 0);
  // No classes or escapes: '[' and '\' stand for themselves.
  EXPECT_EQ(pro_wildcard_match("[a]", "[a]"), 1);
  EXPECT_EQ(pro_wildcard_match("a", "[a]"), 0);
  EXPECT_EQ(pro_wildcard_match("a\\b", "a\\?"), 1);
  // Bytes and units beyond ASCII compare whole.
  EXPECT_EQ(pro_wildcard_match("\xC3\xA9t\xC3\xA9", "\xC3\xA9*"), 1);
  EXPECT_EQ(pro_wcs_wildcard_match(u"\u00E9t\u00E9", u"?t?"), 1);
}

TEST(WildcardMatch, ManyStarsStayLinear) {
  const std::string text(10000, 'a');
  EXPECT_EQ(pro_wildcard_match(text.c_str(), "*a*a*a*a*a*a*a*a*b"), 0);
  EXPECT_EQ(pro_wildcard_match((text + "b").c_str(), "*a*a*a*a*a*a*a*a*b"), 1);
}

TEST(WcsStarMatch, StarsOnlyWithOptionalCaseFolding) {
  EXPECT_EQ(pro_wcs_star_match(u"*.prt", u"gear.prt", 0), 1);
  EXPECT_EQ(pro_wcs_star_match(u"*.PRT", u"gear.prt", 0), 0);
  EXPECT_EQ(pro_wcs_star_match(u"*.PRT", u"gear.prt", PRO_STAR_MATCH_FOLD_CASE), 1);
  EXPECT_EQ(pro_wcs_star_match(u"G*R.prt", u"gear.PRT", PRO_STAR_MATCH_FOLD_CASE), 1);
  EXPECT_EQ(pro_wcs_star_match(u"a?c", u"abc", 0), 0) << "'?' is a plain unit";
  EXPECT_EQ(pro_wcs_star_match(u"a?c", u"a?c", 0), 1);
  EXPECT_EQ(pro_wcs_star_match(u"**", u"", 0), 1);
  EXPECT_EQ(pro_wcs_star_match(nullptr, u"a", 0), 0);
  EXPECT_EQ(pro_wcs_star_match(u"*", nullptr, 0), 0);
}

// -------------------------------------------------------------- glob match

// Features of a glob pattern where fnmatch departs by design; a pattern
// (and text) with any of them is left out of the comparison and shown in
// GlobDepartures below.
bool CaretClass(const std::string& p) { return p.find("[^") != std::string::npos; }

// fnmatch takes "[." and "[:" inside a class as collating syntax.
bool CollatingSyntax(const std::string& p) {
  const size_t open = p.find('[');
  return open != std::string::npos && p.find("[.", open + 1) != std::string::npos;
}

// A trailing '\', or a '[' whose class is not closed: fnmatch takes them as
// plain units, here they never match.
bool UnclosedOrTrailing(const std::string& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      if (++i == p.size()) return true;
    } else if (p[i] == '[') {
      size_t j = i + 1;
      if (j < p.size() && p[j] == '!') ++j;
      if (j < p.size()) ++j;  // the first member may be ']'
      while (j < p.size() && p[j] != ']') j += p[j] == '\\' ? 2 : 1;
      if (j >= p.size()) return true;
      i = j;
    }
  }
  return false;
}

// With the leading-dot flag fnmatch keeps a class from matching a leading
// '.'; here only '*' and '?' are kept from it.
bool ClassAgainstLeadingDot(const std::string& p, const std::string& t, bool dot) {
  return dot && !t.empty() && t[0] == '.' && !p.empty() && p[0] == '[';
}

TEST(GlobMatch, AgreesWithFnmatchOutsideTheNamedDepartures) {
  const std::vector<std::string> patterns = AllStrings("ab.*?[]!-\\^", 4);
  const std::vector<std::string> texts = AllStrings("a.-]^", 3);
  int compared = 0, departed = 0;
  for (const std::string& pattern : patterns) {
    const bool pattern_departs = CaretClass(pattern) || CollatingSyntax(pattern) || UnclosedOrTrailing(pattern);
    for (const std::string& text : texts)
      for (bool dot : {false, true}) {
        if (pattern_departs || ClassAgainstLeadingDot(pattern, text, dot)) {
          ++departed;
          continue;
        }
        const int32_t want = Fnmatch(pattern, text, dot ? FNM_PERIOD : 0);
        ASSERT_EQ(pro_glob_match(pattern.c_str(), text.c_str(), dot), want)
            << "pattern " << pattern << " text " << text << " dot " << dot;
        ASSERT_EQ(pro_wglob_match(AsciiToU16(pattern).c_str(), AsciiToU16(text).c_str(), dot), want)
            << "pattern " << pattern << " text " << text << " dot " << dot;
        ++compared;
      }
  }
  // Most of the table is compared.
  EXPECT_GT(compared, departed) << compared << " compared, " << departed << " departed";
}

struct GlobCase {
  const char* pattern;
  const char* text;
  int32_t leading_dot;
  int32_t want;
};

void ExpectGlob(const std::vector<GlobCase>& cases) {
  for (const GlobCase& c : cases) {
    EXPECT_EQ(pro_glob_match(c.pattern, c.text, c.leading_dot), c.want) << c.pattern << " / " << c.text;
    EXPECT_EQ(pro_wglob_match(AsciiToU16(c.pattern).c_str(), AsciiToU16(c.text).c_str(), c.leading_dot), c.want)
        << "wide " << c.pattern << " / " << c.text;
  }
}

TEST(GlobMatch, ClassesEscapesAndLeadingDot) {
  ExpectGlob({
      {"*.c", "main.c", 0, 1},  {"*.c", ".c", 1, 0},     {"*.c", ".c", 0, 1},      {"?c", ".c", 1, 0},
      {".*", ".c", 1, 1},       {"[!a-c]x", "dx", 0, 1}, {"[!a-c]x", "bx", 0, 0},  {"\\*", "*", 0, 1},
      {"\\*", "a", 0, 0},       {"[]]", "]", 0, 1},      {"[!]]", "a", 0, 1},      {"[a-]", "-", 0, 1},
      {"[\\]-\\^]", "^", 0, 1}, {"[a\\", "a", 0, 0},     {"x*[ab]", "xzzb", 0, 1}, {"x*\\?", "xz?", 0, 1},
      {"x*\\?", "xzz", 0, 0},   {"a*?", "a", 0, 0},      {"a*??", "abc", 0, 1},
  });
}

TEST(GlobMatch, AlternativesTakeTheFirstThatMatchesWithoutBacktracking) {
  ExpectGlob({
      {"{foo,ba}r", "bar", 0, 1},
      {"{foo,ba}r", "foor", 0, 1},
      {"{foo,ba}r", "fr", 0, 0},
      {"{a,abc}", "a", 0, 1},
      {"{abc,a}", "a", 0, 0},      // the first alternative runs past the text
      {"a{b,bc}d", "abcd", 0, 0},  // "b" is taken; "bc" is never tried
      {"a{bc,b}d", "abcd", 0, 1},
      {"{x,}y", "y", 0, 1},
      {"{a{b,c}", "ab", 0, 1},  // a '{' inside is skipped
      {"*{.c,.h}", "main.h", 0, 1},
  });
}

TEST(GlobMatch, MalformedPatternsNeverMatch) {
  ExpectGlob({
      {"{a,b", "a", 0, 0},
      {"{a,b", "{a,b", 0, 0},
      {"a\\", "a\\", 0, 0},
      {"a*\\", "ab\\", 0, 0},
      {"[ab", "a", 0, 0},
      {"[ab", "[ab", 0, 0},
      {"[!", "a", 0, 0},
  });
  EXPECT_EQ(pro_glob_match(nullptr, "a", 0), 0);
  EXPECT_EQ(pro_glob_match("a", nullptr, 0), 0);
  EXPECT_EQ(pro_wglob_match(nullptr, u"a", 0), 0);
  EXPECT_EQ(pro_glob_match_after_star(nullptr, "a"), 0);
  EXPECT_EQ(pro_wglob_match_after_star(u"a", nullptr), 0);
}

// The features left out of the fnmatch table, each against fnmatch.
TEST(GlobMatch, GlobDepartures) {
  // Braces: alternatives here, plain units to fnmatch.
  EXPECT_EQ(pro_glob_match("{a,b}", "b", 0), 1);
  EXPECT_FALSE(Fnmatch("{a,b}", "b", 0));
  // '[' against a leading dot: a class may match it here.
  EXPECT_EQ(pro_glob_match("[.]c", ".c", 1), 1);
  EXPECT_FALSE(Fnmatch("[.]c", ".c", FNM_PERIOD));
  // '^' does not negate a class here; fnmatch takes it as '!'.
  EXPECT_EQ(pro_glob_match("[^a]", "^", 0), 1);
  EXPECT_EQ(pro_glob_match("[^a]", "b", 0), 0);
  EXPECT_TRUE(Fnmatch("[^a]", "b", 0));
  // Unclosed '[' and trailing '\': no match here, plain units to fnmatch.
  EXPECT_EQ(pro_glob_match("[a", "[a", 0), 0);
  EXPECT_TRUE(Fnmatch("[a", "[a", 0));
  EXPECT_EQ(pro_glob_match("a\\", "a\\", 0), 0);
  // "[." inside a class is a plain '[' here.
  EXPECT_EQ(pro_glob_match("[[.]", ".", 0), 1);
}

TEST(GlobMatch, ClassRangesCompareSignedBytesAndUnsignedUnits) {
  // Bytes from 0x80 sort below 0x00.
  EXPECT_EQ(pro_glob_match("[\x80-\xFF]", "\x90", 0), 1);
  EXPECT_EQ(pro_glob_match("[a-\xFF]", "b", 0), 0);
  EXPECT_EQ(pro_glob_match("[\xFF-a]", "\x01", 0), 1);
  EXPECT_EQ(pro_wglob_match(u"[a-\uFFFF]", u"\u8000", 0), 1);
  EXPECT_EQ(pro_wglob_match(u"[\u8000-\uFFFF]", u"a", 0), 0);
  EXPECT_EQ(pro_wglob_match(u"{\u00E9t\u00E9,x}*", u"\u00E9t\u00E9s", 0), 1);
}

TEST(GlobMatch, AfterStarSkipsStarsAndConsumesQuestionMarks) {
  EXPECT_EQ(pro_glob_match_after_star(".c", "main.c"), 1);
  EXPECT_EQ(pro_glob_match_after_star("**?.c", ".c"), 0);
  EXPECT_EQ(pro_glob_match_after_star("*?", "x"), 1);
  EXPECT_EQ(pro_glob_match_after_star("", ""), 1);
  EXPECT_EQ(pro_glob_match_after_star("[ab]", "xxb"), 1);
  EXPECT_EQ(pro_glob_match_after_star("[ab]", ""), 0) << "the text's end is no candidate";
  EXPECT_EQ(pro_wglob_match_after_star(u"\\*x", u"ab*x"), 1);
}

// The glob rules by plain recursion, the way they read: the memo and the
// explicit stack of the real match must give the same results. Literals,
// '*', '?' and alternatives only (classes do not touch the star machinery).
bool RefGlob(const char* p, const char* t);
bool RefAfterStar(const char* p, const char* t) {
  for (; *p == '*' || *p == '?'; ++p)
    if (*p == '?' && *t++ == '\0') return false;
  if (*p == '\0') return true;
  for (; *t != '\0'; ++t)
    if ((*p == '{' || *t == *p) && RefGlob(p, t)) return true;
  return false;
}
bool RefGlob(const char* p, const char* t) {
  for (;;) {
    if (*p == '\0') return *t == '\0';
    if (*p == '*') return RefAfterStar(p + 1, t);
    if (*p == '?') {
      if (*t++ == '\0') return false;
      ++p;
    } else if (*p == '{') {
      const char* close = strchr(p, '}');
      bool taken = false;
      for (const char* a = p + 1; !taken && a <= close; a = strpbrk(a, ",}") + 1) {
        const size_t n = strcspn(a, ",}");
        if (strncmp(a, t, n) == 0) {
          t += n;
          taken = true;
        } else if (strnlen(t, n) < n && strncmp(a, t, strnlen(t, n)) == 0) {
          return false;  // runs past the text
        }
      }
      if (!taken) return false;
      p = close + 1;
    } else if (*p++ != *t++) {
      return false;
    }
  }
}

TEST(GlobMatch, MemoGivesTheResultsOfPlainBacktracking) {
  const std::vector<std::string> pieces = {"a", "b", "*", "*", "?", "{a,ab}", "{b,}", "{ab,a}", "{ba,b}"};
  std::mt19937 rng(15);
  int matches = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string pattern, text;
    for (int n = 1 + rng() % 7; n > 0; --n) pattern += pieces[rng() % pieces.size()];
    for (int n = rng() % 14; n > 0; --n) text += "ab"[rng() % 2];
    const bool want = RefGlob(pattern.c_str(), text.c_str());
    matches += want;
    ASSERT_EQ(pro_glob_match(pattern.c_str(), text.c_str(), 0), want) << pattern << " / " << text;
    ASSERT_EQ(pro_wglob_match(AsciiToU16(pattern).c_str(), AsciiToU16(text).c_str(), 0), want)
        << pattern << " / " << text;
    ASSERT_EQ(pro_glob_match_after_star(pattern.c_str(), text.c_str()), RefAfterStar(pattern.c_str(), text.c_str()))
        << pattern << " / " << text;
  }
  EXPECT_GT(matches, 1000);
}

// Without alternatives, fnmatch is a peer for long runs of stars, classes
// and '?' against longer texts.
TEST(GlobMatch, LongerPatternsWithoutAlternativesAgreeWithFnmatch) {
  const std::vector<std::string> pieces = {"a", "b", "*", "*", "**", "?", "[ab]", "[!a]", "\\b"};
  std::mt19937 rng(141);
  int matches = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string pattern, text;
    for (int n = 1 + rng() % 9; n > 0; --n) pattern += pieces[rng() % pieces.size()];
    for (int n = rng() % 24; n > 0; --n) text += "aab"[rng() % 3];
    const int32_t want = Fnmatch(pattern, text, 0);
    matches += want;
    ASSERT_EQ(pro_glob_match(pattern.c_str(), text.c_str(), 0), want) << pattern << " / " << text;
    ASSERT_EQ(pro_wglob_match(AsciiToU16(pattern).c_str(), AsciiToU16(text).c_str(), 0), want)
        << pattern << " / " << text;
  }
  EXPECT_GT(matches, 1000);
}

TEST(GlobMatch, ManyStarsNeitherExplodeNorRecurse) {
  const std::string text(10000, 'a');
  EXPECT_EQ(pro_glob_match("*a*a*a*a*a*a*a*a*b", text.c_str(), 0), 0);
  EXPECT_EQ(pro_glob_match("*a*a*a*a*a*a*a*a*b", (text + "b").c_str(), 0), 1);
  EXPECT_EQ(pro_glob_match("*{a,b}*[ab]*?*a*b", text.c_str(), 0), 0);
  // One frame per star on the heap, not on the machine stack.
  std::string stars;
  for (int i = 0; i < 100000; ++i) stars += "*a";
  const std::string long_text(100000, 'a');
  EXPECT_EQ(pro_glob_match(stars.c_str(), long_text.c_str(), 0), 1);
  EXPECT_EQ(pro_wglob_match(AsciiToU16(stars).c_str(), AsciiToU16(long_text).c_str(), 0), 1);
  EXPECT_EQ(pro_glob_match((stars.substr(0, 2000) + "b").c_str(), long_text.substr(0, 2000).c_str(), 0), 0);
}

TEST(GlobMatch, TraceWhenSwitchedOn) {
  ASSERT_EQ(pro_glob_trace, 0) << "off at load";
  {
    ConsoleSinkCapture quiet;
    pro_glob_match("*.c", "a.c", 0);
    EXPECT_EQ(quiet.text(), "");
  }
  pro_glob_trace = 1;
  ConsoleSinkCapture capture;
  EXPECT_EQ(pro_glob_match("x*{.c,.h}", "xy.h", 0), 1);
  EXPECT_EQ(pro_wglob_match(u"\u00E9*", u"\u00E9t\u00E9", 0), 1);
  pro_glob_trace = 0;
  EXPECT_EQ(capture.text(),
            "pro_glob_match: pattern=x*{.c,.h} string=xy.h\n"
            "pro_glob_match_after_star: pattern={.c,.h} string=y.h\n"
            "pro_glob_match: pattern={.c,.h} string=y.h\n"
            "'{' pattern={.c,.h} string=y.h\n"
            "pro_glob_match: pattern={.c,.h} string=.h\n"
            "'{' pattern={.c,.h} string=.h\n"
            "pro_glob_match: pattern=\xC3\xA9* string=\xC3\xA9t\xC3\xA9\n"
            "pro_glob_match_after_star: pattern= string=t\xC3\xA9\n");
}

// ------------------------------------------------------ wildcard characters

TEST(WildcardChars, HasAndFind) {
  const char* text = "a?b*c?";
  EXPECT_EQ(pro_find_wildcard(text), text + 3) << "'*' before any '?'";
  const char* questions = "ab?c?";
  EXPECT_EQ(pro_find_wildcard(questions), questions + 2);
  EXPECT_EQ(pro_find_wildcard("abc"), nullptr);
  EXPECT_EQ(pro_find_wildcard(nullptr), nullptr);
  const char16_t* wide = u"x?y*";
  EXPECT_EQ(pro_wcs_find_wildcard(wide), wide + 3);
  EXPECT_EQ(pro_wcs_find_wildcard(u"xy"), nullptr);
  EXPECT_EQ(pro_wcs_find_wildcard(nullptr), nullptr);
  for (auto has : {pro_has_wildcard, pro_str_has_wildcard}) {
    EXPECT_EQ(has("a*"), 1);
    EXPECT_EQ(has("a?"), 1);
    EXPECT_EQ(has("a[b]"), 0);
    EXPECT_EQ(has(nullptr), 0);
  }
}

TEST(WildcardChars, GlobCharsNotEscaped) {
  struct {
    const char16_t* pattern;
    int32_t want;
  } cases[] = {
      {u"abc", 0},
      {u"a*", 1},
      {u"a?", 1},
      {u"[ab]", 1},
      {u"{a,b}", 1},
      {u"\\*", 0},
      {u"a\\?b", 0},
      {u"\\[\\{", 0},
      {u"a]}", 0},
      {u"\\", 0},
      {u"\\\\*", 1},  // the '\' escapes the second '\', not
                      // the '*'
      {nullptr, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(pro_wcs_has_glob_chars(cases[i].pattern), cases[i].want) << "case " << i;
}

TEST(WildcardChars, AllStars) {
  EXPECT_EQ(pro_str_all_stars("", 0), 1);
  EXPECT_EQ(pro_str_all_stars("***", 7), 1);
  EXPECT_EQ(pro_str_all_stars("**a", 0), 0);
  EXPECT_EQ(pro_str_all_stars(nullptr, 0), 0);
}

}  // namespace
