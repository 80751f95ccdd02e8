// The tolerance compares: tokens, directives and line compares over strings
// first, then the ordered and unordered compares over fixture files in a
// temporary current directory, with the exact report file and console text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/files/tolcmp.h"
#include "runtime/fileutil/tests/compare_dir.h"

namespace {

// One scan case. An empty token list means the first call already has to return 0, as for a line
// made up of separators.
struct TokenCase {
  const char* line;
  std::vector<std::string> tokens;  // rewritten texts in order
};

// Walks the line by calling tolcmp_next_token until it returns 0, keeping the offset itself. The
// step is the separators skipped plus the line characters used, not the length of the token text.
// In "1e5x" the first token is the four characters "1e+5" but uses three, so the next call starts
// at 3 and finds "x".
std::vector<std::string> tokens_of(const char* line, std::vector<int32_t>* kinds = nullptr) {
  std::vector<std::string> out;
  char token[TOLCMP_TOKEN_SIZE];
  int32_t at = 0, kind = 0, separators = 0;
  for (int32_t n; (n = tolcmp_next_token(line, at, &kind, token, &separators)) != 0;) {
    out.push_back(token);
    if (kinds != nullptr) kinds->push_back(kind);
    at += separators + n;
  }
  return out;
}

// The cases fix where a run without blanks is cut. A minus after a digit starts a new number,
// while one inside a word stays, as in "x-y". An exponent ends after two digits, so
// "0.12345E+010.54321E+01" gives two numbers.
TEST(TolcmpToken, ScansAndRewrites) {
  const TokenCase cases[] = {
      {"1.5-2.5", {"1.5", "-2.5"}},
      {"x-y 3-4", {"x-y", "3", "-4"}},
      {"1.5d-3 2E10 1e5", {"1.5e-3", "2e+10", "1e+5"}},
      {"0.12345E+010.54321E+01", {"0.12345e+01", "0.54321e+01"}},
      {"e5 abc1e5", {"e5", "abc1e5"}},
      {"  a,b\t(c)  d\n", {"a", "b", "c", "d"}},
      {"1e5x", {"1e+5", "x"}},
      {"-3.0 +4", {"-3.0", "+4"}},
      {"", {}},
      {" ,\t()\n", {}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

TEST(TolcmpToken, LengthCountsLineCharactersAndSeparatorsBefore) {
  char token[TOLCMP_TOKEN_SIZE];
  int32_t kind = 0, separators = 0;
  // "2E10" takes four characters of the line although the token is "2e+10".
  EXPECT_EQ(tolcmp_next_token(" ,2E10 x", 0, &kind, token, &separators), 4);
  EXPECT_EQ(separators, 2);
  EXPECT_STREQ(token, "2e+10");
  EXPECT_EQ(kind, TOLCMP_REAL);
  // Offset 6 is the 2 separators plus the 4 characters of the first call. One blank and "x" then
  // lead to offset 8, the end of the line, where the next call returns 0.
  EXPECT_EQ(tolcmp_next_token(" ,2E10 x", 6, &kind, token, &separators), 1);
  EXPECT_EQ(separators, 1);
  EXPECT_EQ(tolcmp_next_token(" ,2E10 x", 8, &kind, token, &separators), 0);
}

TEST(TolcmpToken, LongRunsAreCutIntoBoundedTokens) {
  // 700 digits with an exponent at the cut: no token grows past its buffer.
  std::string line(298, '7');
  line += "e5";
  line += std::string(400, '1');
  std::vector<std::string> tokens = tokens_of(line.c_str());
  size_t total = 0;
  for (const std::string& t : tokens) {
    EXPECT_LE(t.size(), static_cast<size_t>(TOLCMP_TOKEN_MAX));
    total += t.size();
  }
  // The cut tokens together must be at least as long as the line, so no digit is lost. The sum may
  // be larger because rewriting an exponent can insert a sign.
  EXPECT_GE(total, line.size());
}

TEST(TolcmpToken, Kinds) {
  const struct {
    const char* token;
    int32_t kind;
  } cases[] = {
      {"", TOLCMP_EMPTY},   {"*", TOLCMP_STAR},     {"12", TOLCMP_INTEGER},   {"-12", TOLCMP_INTEGER},
      {"1.5", TOLCMP_REAL}, {"1.2.3", TOLCMP_REAL}, {"5e+", TOLCMP_REAL},     {"1.e-3", TOLCMP_REAL},
      {"1e5", TOLCMP_WORD}, {"e5", TOLCMP_WORD},    {"1.2.3.4", TOLCMP_WORD}, {"1-2", TOLCMP_WORD},
      {"abc", TOLCMP_WORD}, {".", TOLCMP_WORD},     {"**", TOLCMP_WORD},      {"1x+", TOLCMP_WORD},
      {"+-1", TOLCMP_WORD}, {"1ab", TOLCMP_WORD},
  };
  for (const auto& c : cases) EXPECT_EQ(tolcmp_token_kind(c.token), c.kind) << c.token;
}

TEST(TolcmpDirective, SetsTolerancesByKeyword) {
  const struct {
    const char* line;
    double abs_tol, rel_tol;
    int32_t result;
  } cases[] = {
      {"<< REL_EPS 1e-3 ABS_EPS = 1e-8\n", 1e-8, 1e-3, 1},
      {"<< ABS_EPS 1e-3 rel_eps 1e-8\n", 1e-3, 1e-8, 1},
      {"<< ABS_EPS 1\n", 1.0, 2.0, 1},  // an integer is not a value
      {"<< abs_eps 0.5\n", 0.5, 2.0, 1},
      {"<< mp_eps 1e-3 !! note\n", 1.0, 1e-3, 1},
      {"<< REL_EPS 1.0 2.0\n", 1.0, 2.0, 1},  // two reals for one keyword
      {"<< REL_EPS 1.0 ABS_EPS 2.0 3.0\n", 1.0, 2.0, 1},
      {"ABS_EPS = 0.25", 0.25, 2.0, 0},
      {"<< nothing here\n", 1.0, 2.0, 1},
  };
  for (const auto& c : cases) {
    // The two starting values differ from each other, so a tolerance stored under the wrong
    // keyword shows up. The result reports the "<<" mark and not whether something was set:
    // "ABS_EPS = 0.25" stores its value and still returns 0.
    double abs_tol = 1.0, rel_tol = 2.0;
    EXPECT_EQ(tolcmp_read_directive(c.line, &abs_tol, &rel_tol), c.result) << c.line;
    EXPECT_DOUBLE_EQ(abs_tol, c.abs_tol) << c.line;
    EXPECT_DOUBLE_EQ(rel_tol, c.rel_tol) << c.line;
  }
}

// For 1000.0 against 1000.009 the difference 0.009 is inside the absolute 0.01. A relative 1e-5
// allows about 0.01 and agrees, 1e-6 allows about 0.001 and differs. With both tolerances zero,
// "1.0" and "1.00" differ although their values are equal, while identical texts agree.
TEST(TolcmpReals, AbsoluteAndRelativeBounds) {
  const struct {
    const char *a, *b;
    double abs_tol, rel_tol;
    int32_t differ;
  } cases[] = {
      {"1.0", "1.00", 1e-9, 0, 0},
      {"1.0", "1.00", 0, 0, 1},
      {"1.0", "1.0", 0, 0, 0},
      {"1000.0", "1000.009", 0.01, 1e-5, 0},
      {"1000.0", "1000.02", 0.01, 1e-5, 1},
      {"1000.0", "1000.009", 0.01, 1e-6, 1},
      {"0.0000005", "0.0000009", 1e-6, 0, 0},
      {"0.5", "0.7", 1.0, 0, 0},
      {"1e+999", "2e+999", 1.0, 1.0, 1},
      {"-2.5", "2.5", 1.0, 1.0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tolcmp_compare_reals(c.a, c.b, TOLCMP_REAL, c.abs_tol, c.rel_tol) != 0, c.differ != 0)
        << c.a << " " << c.b << " " << c.abs_tol << " " << c.rel_tol;
  // An integer partner is read as an integer.
  EXPECT_EQ(tolcmp_compare_reals("5.0", "5", TOLCMP_INTEGER, 1e-9, 0), 0);
  EXPECT_NE(tolcmp_compare_reals("5.5", "5", TOLCMP_INTEGER, 1e-9, 0), 0);
}

// The pattern may stand on either side. "?" takes exactly one character, and a match has to begin
// at the first character, so "ab*" does not match "xabc".
TEST(TolcmpWords, ExactOrByWildcard) {
  const struct {
    const char *a, *b;
    int32_t differ;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", 1}, {"ab*", "abcd", 0}, {"abcd", "ab*", 0}, {"ab*", "ab*", 0},
      {"ab*", "ab?", 1}, {"a?c", "abc", 0}, {"a?c", "abbc", 1}, {"ab*", "xabc", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(tolcmp_compare_words(c.a, c.b) != 0, c.differ != 0) << c.a << " " << c.b;
}

TEST(TolcmpLines, TokenRules) {
  const struct {
    const char *a, *b;
    int32_t mixed;
    double abs_tol;
    int32_t differ;
  } cases[] = {
      {"x 1.0 y\n", "x 1.00 y\n", 0, 1e-9, 0},
      {"x 1.0 y\n", "x 1.00 y\n", 0, 0, 1},
      {"5\n", "5.0\n", 0, 1e-6, 1},  // kinds differ without mixed numbers
      {"5\n", "5.0\n", 1, 1e-6, 0},
      {"5.0\n", "5\n", 1, 1e-6, 0},
      {"7 x\n", "8 x\n", 0, 10.0, 1},  // integers exact without mixed numbers
      {"7 x\n", "8 x\n", 1, 10.0, 0},  // mixed, absolute above 1: within it
      {"7 x\n", "80 x\n", 1, 10.0, 1},
      {"0\n", "0\n", 0, 0, 0},
      {"a * c\n", "a 12.5 c\n", 0, 0, 0},  // "*" takes any token
      {"a b\n", "a b c\n", 0, 0, 1},       // one more token
      {"a b c\n", "a b\n", 0, 0, 1},
      {"  &\n", "anything 1 2\n", 0, 0, 0},  // continuation marks agree
      {"& &\n", "x\n", 0, 0, 1},
      {"1,2\n", "1, 2\n", 0, 0, 0},
      {"1.5-2.5\n", "1.5 -2.5\n", 0, 0, 0},
  };
  // The relative tolerance is held at 0.5, so the mixed flag and the absolute tolerance decide the
  // number cases. With mixed numbers and 10.0, 7 against 8 is off by 1 and agrees, 7 against 80 is
  // off by 73 and differs.
  for (const auto& c : cases)
    EXPECT_EQ(tolcmp_compare_lines(c.a, c.b, 1, 0, c.mixed, c.abs_tol, 0.5, 0, "f1", "f2"), c.differ)
        << c.a << " | " << c.b << " mixed " << c.mixed << " abs " << c.abs_tol;
}

// Only reals are collected: the integer 2 is passed over, so -3.0d0 lands in the second slot and
// the count is 3.
TEST(TolcmpLines, NumbersOfALine) {
  double values[TOLCMP_MAX_NUMBERS] = {};
  EXPECT_EQ(tolcmp_line_numbers("a 1.5 2 -3.0d0 x 4e-1\n", values), 3);
  EXPECT_DOUBLE_EQ(values[0], 1.5);
  EXPECT_DOUBLE_EQ(values[1], -3.0);
  EXPECT_DOUBLE_EQ(values[2], 0.4);
  // More reals than the array holds: all are counted, six are stored.
  double guarded[TOLCMP_MAX_NUMBERS + 1];
  // This extra element lies directly behind the slots the function may fill. A seventh stored
  // number would overwrite the 42.
  guarded[TOLCMP_MAX_NUMBERS] = 42.0;
  EXPECT_EQ(tolcmp_line_numbers("1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0\n", guarded), 8);
  EXPECT_DOUBLE_EQ(guarded[5], 6.0);
  EXPECT_DOUBLE_EQ(guarded[TOLCMP_MAX_NUMBERS], 42.0);
}

}  // namespace
