// The line compare of the tolerance compares: tokens in pairs, words
// exactly or by wildcard, numbers within the tolerances.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileutil/files/tolcmp_internal.h"
#include "runtime/text/pro_match.h"

namespace {

// Decides whether two lines agree, token by token, and collects the real numbers of a line for
// compares that work by position. The line compare cuts both lines in step with tolcmp_next_token,
// lets the kinds of each token pair choose a word, real or integer compare, and stops at the first
// difference. No state is kept here between calls.
bool has_wildcard(const char* token) { return strchr(token, '*') != nullptr || strchr(token, '?') != nullptr; }

// Integers compare exactly, except that with mixed numbers and an absolute
// tolerance above 1 they may differ by the tolerances.
bool integers_differ(const char* token1, const char* token2, int32_t mixed_numbers, double abs_tol, double rel_tol) {
  const int64_t a = atoi(token1), b = atoi(token2);
  if (a == 0 && b == 0) return false;
  if (mixed_numbers != 0 && abs_tol > 1.0) {
    const double d = static_cast<double>(llabs(a - b));
    const double m = static_cast<double>(llabs(a) > llabs(b) ? llabs(a) : llabs(b));
    // Both limits must hold: with abs_tol 5 and rel_tol 0.1, 100 and 104 agree (4 against 10.4),
    // but 10 and 14 differ (4 against 1.4).
    return d > abs_tol || d > rel_tol * m;
  }
  return a != b;
}

bool tokens_differ(const char* token1, int32_t kind1, const char* token2, int32_t kind2, int32_t mixed_numbers,
                   double abs_tol, double rel_tol) {
  // Tested before the kinds, so a lone star agrees with a number as well as a word.
  if (kind1 == TOLCMP_STAR || kind2 == TOLCMP_STAR) return false;
  if (kind1 != kind2) {
    const bool number1 = kind1 == TOLCMP_INTEGER || kind1 == TOLCMP_REAL;
    const bool number2 = kind2 == TOLCMP_INTEGER || kind2 == TOLCMP_REAL;
    if (mixed_numbers == 0 || (!number1 && !number2)) return true;
  }
  if (kind1 == TOLCMP_WORD) return tolcmp_compare_words(token1, token2) != 0;
  if (kind1 == TOLCMP_REAL) return tolcmp_compare_reals(token1, token2, kind2, abs_tol, rel_tol) != 0;
  // The real goes first because tolcmp_compare_reals reads its first argument with atof and the
  // second by its kind.
  if (kind2 == TOLCMP_REAL) return tolcmp_compare_reals(token2, token1, kind1, abs_tol, rel_tol) != 0;
  return integers_differ(token1, token2, mixed_numbers, abs_tol, rel_tol);
}

}  // namespace

extern "C" int32_t tolcmp_compare_reals(const char* real, const char* other, int32_t other_kind, double abs_tol,
                                        double rel_tol) {
  // Needed for a zero abs_tol, under which the strict test below rejects even a distance of 0.
  if (strcmp(real, other) == 0) return 0;
  const double a = atof(real);
  const double b = other_kind == TOLCMP_REAL ? atof(other) : static_cast<double>(atoi(other));
  const double d = fabs(a - b);
  const double m = fmax(fabs(a), fabs(b));
  // Written as "not less than" so that a difference of infinities (NaN)
  // differs.
  if (!(d < abs_tol)) return 1;
  // The relative limit applies only above abs_tol: with 0.01 and 0.001, 1.000 and 1.005 differ,
  // while 0.001 and 0.005 agree.
  return m > abs_tol && d > rel_tol * m ? 1 : 0;
}

extern "C" int32_t tolcmp_compare_words(const char* token1, const char* token2) {
  const bool wild1 = has_wildcard(token1), wild2 = has_wildcard(token2);
  // Wildcards act only when one side has them; two patterns must be the same text.
  if (wild1 == wild2) return strcmp(token1, token2) != 0 ? 1 : 0;
  return wild1 ? !pro_wildcard_match(token2, token1) : !pro_wildcard_match(token1, token2);
}

extern "C" int32_t tolcmp_is_continuation(const char* line) {
  int32_t marks = 0;
  for (const char* c = line; *c != '\0'; ++c) {
    if (*c == '&') {
      ++marks;
    } else if (*c != ' ' && *c != ',' && *c != '\t' && *c != '\n') {
      return 0;
    }
  }
  // Exactly one mark: a blank line or "& &" is no continuation.
  return marks == 1 ? 1 : 0;
}

extern "C" int32_t tolcmp_compare_lines(const char* line1, const char* line2, int32_t line_number, int32_t blank_check,
                                        int32_t mixed_numbers, double abs_tol, double rel_tol, int32_t report,
                                        const char* file1, const char* file2) {
  if (tolcmp_is_continuation(line1) || tolcmp_is_continuation(line2)) return 0;
  char token1[TOLCMP_TOKEN_SIZE], token2[TOLCMP_TOKEN_SIZE];
  int32_t at1 = 0, at2 = 0;
  for (;;) {
    int32_t kind1 = 0, kind2 = 0, blanks1 = 0, blanks2 = 0;
    const int32_t length1 = tolcmp_next_token(line1, at1, &kind1, token1, &blanks1);
    const int32_t length2 = tolcmp_next_token(line2, at2, &kind2, token2, &blanks2);
    if (length1 == 0 || length2 == 0) {
      if (length1 == 0 && length2 == 0) return 0;
      if (report != 0) {
        // The position still lies before the skipped separators, so the reported rest includes
        // them.
        if (length1 != 0) tolcmp_report_line(line1 + at1, " ", line_number, file1, file2);
        if (length2 != 0) tolcmp_report_line(" ", line2 + at2, line_number, file1, file2);
      }
      return 1;
    }
    if (blank_check != 0 && report != 0 && blanks1 != blanks2) {
      char text1[32], text2[32];
      btk_sprintf(text1, " %d blanks ", blanks1);
      btk_sprintf(text2, " %d blanks ", blanks2);
      tolcmp_report_line(text1, text2, line_number, file1, file2);
      return 1;
    }
    if (tokens_differ(token1, kind1, token2, kind2, mixed_numbers, abs_tol, rel_tol)) {
      if (report != 0) tolcmp_report_line(token1, token2, line_number, file1, file2);
      return 1;
    }
    // Advances by the characters read, not the token's length: "1.5D3" takes 5 but is rewritten as
    // "1.5e+3", which has 6.
    at1 += blanks1 + length1;
    at2 += blanks2 + length2;
  }
}

// Integers and words are skipped. The count may exceed TOLCMP_MAX_NUMBERS although no further
// values are stored, so callers must cap their loops; entries past the count stay untouched.
extern "C" int32_t tolcmp_line_numbers(const char* line, double* values) {
  char token[TOLCMP_TOKEN_SIZE];
  int32_t position = 0, kind = 0, separators = 0, count = 0;
  for (;;) {
    const int32_t length = tolcmp_next_token(line, position, &kind, token, &separators);
    if (length == 0) return count;
    position += separators + length;
    if (kind != TOLCMP_REAL) continue;
    if (count < TOLCMP_MAX_NUMBERS) values[count] = atof(token);
    ++count;
  }
}
