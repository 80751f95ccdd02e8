// The fixed-layout tolerance compare: lines whose meaning is their number.
// Most lines compare number by number under one tolerance; lines 10-12 and
// 16-18 are the rows of two 3 by 3 matrices; lines 2, 7, 22-24 and 26 use
// the tolerance in their own ways.
#include <math.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileutil/files/tolcmp_internal.h"

namespace {

constexpr double kStartTolerance = 1e-5;
constexpr double kStartAbsolute = 1e-6;  // read from directives, never used
constexpr double kTiny = 1e-9;

// Set by every line 2 and kept for the rest of the process.
double g_scale = 0;

double line_tolerance(int32_t line_number, double tol, double first_value) {
  switch (line_number) {
    case 2:
      // The magnitude's cube root: a negative first value must not give a
      // negative tolerance, under which nothing would agree.
      g_scale = fabs(first_value) > kTiny ? cbrt(fabs(first_value)) : tol;
      return tol;
    case 7: return tol * g_scale;
    case 22:
    case 23:
    case 24: return fmax(tol, 2e-5);
    case 26: return fmax(180.0 * tol / M_PI, 0.002);
    default: return tol;
  }
}

// Only a distance that exceeds the limit is a difference: the NaN of
// inf - inf exceeds nothing, so a value agrees with itself.
bool exceeds(double a, double b, double limit) { return fabs(a - b) > limit; }

bool pair_differs(double a, double b, double tol) {
  const double hi = fmax(fabs(a), fabs(b)), lo = fmin(fabs(a), fabs(b));
  return exceeds(a, b, lo <= tol ? tol : tol * hi);
}

// Row r of the matrix from the line's first three reals (missing ones 0).
void fill_row(double m[3][3], int32_t r, const char* line) {
  double values[TOLCMP_MAX_NUMBERS] = {};
  tolcmp_line_numbers(line, values);
  for (int32_t c = 0; c < 3; ++c) m[r][c] = values[c];
}

void format_row(char* text, const double m[3][3], int32_t r) {
  btk_sprintf(text, "\t\t  %e  %e  %e\n", m[r][0], m[r][1], m[r][2]);
}

}  // namespace

extern "C" int32_t tolcmp_number_line(const char* line1, const char* line2, int32_t line_number, double tol,
                                      const char* file1, const char* file2) {
  double values1[TOLCMP_MAX_NUMBERS] = {}, values2[TOLCMP_MAX_NUMBERS] = {};
  const int32_t count1 = tolcmp_line_numbers(line1, values1);
  const int32_t count2 = tolcmp_line_numbers(line2, values2);
  bool differs = count1 != count2 || (count1 == 0 && strcmp(line1, line2) != 0);
  const double local = line_tolerance(line_number, tol, values1[0]);
  const int32_t compared = count1 < TOLCMP_MAX_NUMBERS ? count1 : TOLCMP_MAX_NUMBERS;
  for (int32_t i = 0; i < compared && !differs; ++i) differs = pair_differs(values1[i], values2[i], local);
  if (!differs) return 0;
  tolcmp_report_vs(line1, line2, line_number, file1, file2);
  return 1;
}

extern "C" int32_t tolcmp_matrix_rows(const double m1[3][3], const double m2[3][3], double tol, int32_t first_line,
                                      const char* file1, const char* file2) {
  int32_t rows = 0;
  for (int32_t r = 0; r < 3; ++r) {
    bool differs = false;
    for (int32_t c = 0; c < 3; ++c) {
      const double s1 = sqrt(fabs(m1[r][r] * m1[c][c])), s2 = sqrt(fabs(m2[r][r] * m2[c][c]));
      const double hi = fmax(s1, s2), lo = fmin(s1, s2);
      if (exceeds(m1[r][c], m2[r][c], lo <= kTiny ? tol : tol * hi)) differs = true;
    }
    if (!differs) continue;
    char text1[160], text2[160];
    format_row(text1, m1, r);
    format_row(text2, m2, r);
    tolcmp_report_vs(text1, text2, first_line + r, file1, file2);
    ++rows;
  }
  return rows;
}

// The matrices of both files, filled row by row as their lines come.
struct Matrices {
  double first1[3][3], first2[3][3], second1[3][3], second2[3][3];
};

static int32_t compare_fixed(Tolcmp_walk* walk, const char* line1, const char* line2, int32_t number) {
  Matrices* m = static_cast<Matrices*>(walk->context);
  const double tol = walk->rel_tol;
  if (number >= 10 && number <= 12) {
    fill_row(m->first1, number - 10, line1);
    fill_row(m->first2, number - 10, line2);
    return number == 12 ? tolcmp_matrix_rows(m->first1, m->first2, tol, 10, walk->file1, walk->file2) : 0;
  }
  if (number >= 16 && number <= 18) {
    fill_row(m->second1, number - 16, line1);
    fill_row(m->second2, number - 16, line2);
    return number == 18 ? tolcmp_matrix_rows(m->second1, m->second2, tol, 16, walk->file1, walk->file2) : 0;
  }
  return tolcmp_number_line(line1, line2, number, tol, walk->file1, walk->file2);
}

extern "C" int32_t tolerance_compare_fixed_layout(const char* file1, const char* file2) {
  Matrices matrices = {};
  Tolcmp_walk walk = {file1, file2, kStartAbsolute, kStartTolerance, compare_fixed, &matrices};
  return tolcmp_ordered_walk(&walk);
}
