// Tolerance compares of text files of numbers.
#pragma once
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Two text files of numbers agree when their words agree (exactly or by
// wildcard) and their numbers agree within an absolute and a relative
// tolerance; lines of the form "<< REL_EPS 1e-3 ABS_EPS 1e-8" change the
// tolerances on the way. Differences are appended to "dbgfile.dat" in the
// current directory, the summary also goes to the console. Results of the
// compares: 0 agree, 1 differ, 9 a file cannot be opened. One compare runs
// at a time (the report handle is process-wide).

struct pfa;

// A line buffer: 299 characters and the NUL. A longer line is read in
// pieces of 299 and each piece is taken as a line of its own.
#define TOLCMP_LINE_SIZE 300
// A token buffer: at most 300 characters and the NUL; a longer run of
// characters is cut into tokens of 300.
#define TOLCMP_TOKEN_SIZE 301
#define TOLCMP_TOKEN_MAX 300
// Real numbers a line of the fixed layout holds.
#define TOLCMP_MAX_NUMBERS 6

// Line statuses of tolcmp_next_line.
#define TOLCMP_END 0
#define TOLCMP_LINE 1
#define TOLCMP_DIRECTIVE 10
// Token kinds.
#define TOLCMP_EMPTY 0
#define TOLCMP_INTEGER 1
#define TOLCMP_REAL 2
#define TOLCMP_WORD 3
#define TOLCMP_STAR 4

int32_t tolerance_compare_files(const char* file1, const char* file2, int32_t blank_check, int32_t mixed_numbers,
                                double abs_tol, double rel_tol);
int32_t tolerance_compare_unordered(const char* file1, const char* file2, int32_t blank_check, int32_t mixed_numbers,
                                    double abs_tol, double rel_tol);
// The fixed line layout: one tolerance (1e-5 at the start, changed by the
// relative keywords), matrices on lines 10-12 and 16-18.
int32_t tolerance_compare_fixed_layout(const char* file1, const char* file2);

// The next line that is neither a comment ("!"), empty, nor marked with a
// single '<', into buffer (TOLCMP_LINE_SIZE bytes): its status.
int32_t tolcmp_next_line(struct pfa* file, char* buffer);
// Applies a directive line to the two tolerances: 0, or 1 when the line held
// something not understood (a recognised setting still applies).
int32_t tolcmp_read_directive(const char* line, double* abs_tol, double* rel_tol);
// The token from start: its kind, its rewritten text (TOLCMP_TOKEN_SIZE
// bytes) and the separators skipped before it; returns the characters of the
// line the token takes (0 at the end of the line).
int32_t tolcmp_next_token(const char* line, int32_t start, int32_t* kind, char* token, int32_t* separators);
int32_t tolcmp_token_kind(const char* token);
// 0 when the lines agree, 1 when they differ (reported with report set).
int32_t tolcmp_compare_lines(const char* line1, const char* line2, int32_t line_number, int32_t blank_check,
                             int32_t mixed_numbers, double abs_tol, double rel_tol, int32_t report, const char* file1,
                             const char* file2);
// 0 agree, non-zero differ.
int32_t tolcmp_compare_reals(const char* real, const char* other, int32_t other_kind, double abs_tol, double rel_tol);
int32_t tolcmp_compare_words(const char* token1, const char* token2);
int32_t tolcmp_is_continuation(const char* line);
// 1 when a line of the file agrees with the line (9 when the file cannot be
// opened, which callers count as found), else 0.
int32_t tolcmp_line_in_file(const char* file, const char* line, int32_t blank_check, int32_t mixed_numbers,
                            double abs_tol, double rel_tol);
// Append one difference to the report file: 0, 9 when it cannot be opened.
int32_t tolcmp_report_line(const char* text1, const char* text2, int32_t line_number, const char* file1,
                           const char* file2);
int32_t tolcmp_report_vs(const char* text1, const char* text2, int32_t line_number, const char* file1,
                         const char* file2);
void tolcmp_summary(const char* file1, const char* file2, int32_t count1, int32_t count2, int32_t differing);
// The values of the line's real tokens, the first TOLCMP_MAX_NUMBERS of them
// into values; returns how many real tokens the line has.
int32_t tolcmp_line_numbers(const char* line, double* values);
// Fixed layout: one line's numbers, and three rows of two 3 by 3 matrices
// (the number of rows that differ).
int32_t tolcmp_number_line(const char* line1, const char* line2, int32_t line_number, double tol, const char* file1,
                           const char* file2);
int32_t tolcmp_matrix_rows(const double m1[3][3], const double m2[3][3], double tol, int32_t first_line,
                           const char* file1, const char* file2);

#ifdef __cplusplus
}
#endif
