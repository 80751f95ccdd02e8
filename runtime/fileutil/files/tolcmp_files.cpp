// The ordered and the unordered tolerance compare of two text files, the
// line reader that skips comments and the search of one line in a file.
#include "runtime/fileutil/files/tolcmp_internal.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

// The settings that Tolcmp_walk has no fields for; they reach compare_pair through its context
// pointer.
struct Flags {
  int32_t blank_check;
  int32_t mixed_numbers;
};

// The tolerances are read from the walk on each call, so a change made there counts from the next
// pair on.
int32_t compare_pair(Tolcmp_walk* walk, const char* line1, const char* line2, int32_t number) {
  const Flags* flags = static_cast<const Flags*>(walk->context);
  return tolcmp_compare_lines(line1, line2, number, flags->blank_check, flags->mixed_numbers, walk->abs_tol,
                              walk->rel_tol, 1, walk->file1, walk->file2);
}

// One pass of the unordered compare: every ordinary line of the file read
// is looked for in the other; the misses, or -1 when the file cannot be
// opened.
int32_t unordered_pass(const char* read, const char* other, const char* mark, int32_t blank_check,
                       int32_t mixed_numbers, double* abs_tol, double* rel_tol, int32_t* count, const char* file1,
                       const char* file2) {
  pfa* file = tolcmp_open(read);
  if (file == nullptr) return -1;
  char line[TOLCMP_LINE_SIZE];
  int32_t misses = 0;
  *count = 0;
  for (int32_t status = tolcmp_next_applied(file, line, abs_tol, rel_tol); status != TOLCMP_END;
       status = tolcmp_next_applied(file, line, abs_tol, rel_tol)) {
    // Counts the lines the reader hands out, not those of the file: after a "!" line, the second
    // line of the file is reported as 1.
    ++*count;
    // The other file is searched from its start for each line, so order does not matter and one
    // line there may match several here. The 9 for a file that cannot be opened also counts as
    // found.
    if (tolcmp_line_in_file(other, line, blank_check, mixed_numbers, *abs_tol, *rel_tol) != 0) continue;
    ++misses;
    tolcmp_report_line(mark, line, *count, file1, file2);
  }
  tolcmp_close(&file);
  return misses;
}

}  // namespace

pfa* tolcmp_open(const char* name) { return name == nullptr ? nullptr : pfa_open_name(name, "r", 0); }

void tolcmp_close(pfa** file) {
  if (*file != nullptr) pfa_dispose(file);
  *file = nullptr;
}

extern "C" int32_t tolcmp_next_line(pfa* file, char* buffer) {
  for (;;) {
    int32_t count = 0;
    // Any non-zero read status ends the file.
    if (pfa_read_line(file, TOLCMP_LINE_SIZE, &count, buffer) != 0) return TOLCMP_END;
    // A count outside 0 to 299 puts the terminator in the last byte, index 299.
    buffer[count >= 0 && count < TOLCMP_LINE_SIZE ? count : TOLCMP_LINE_SIZE - 1] = '\0';
    const char* at = buffer;
    while (*at == ' ' || *at == '\t') ++at;
    const char c0 = at[0], c1 = c0 != '\0' ? at[1] : '\0';
    // Must come before the test for a single '<', which would otherwise swallow directives.
    if (c0 == '<' && c1 == '<') return TOLCMP_DIRECTIVE;
    // A '<' as second character also drops the line, so "a<b" is never compared.
    if (c0 == '!' || c0 == '\n' || c0 == '<' || c1 == '<') continue;
    return TOLCMP_LINE;
  }
}

int32_t tolcmp_next_applied(pfa* file, char* buffer, double* abs_tol, double* rel_tol) {
  const int32_t status = tolcmp_next_line(file, buffer);
  if (status != TOLCMP_DIRECTIVE) return status;
  // The result is ignored: settings that were understood apply even when the rest of the line was
  // not.
  tolcmp_read_directive(buffer, abs_tol, rel_tol);
  return tolcmp_next_line(file, buffer);
}

// The tolerances are copies, so directives met during this search do not reach the caller.
extern "C" int32_t tolcmp_line_in_file(const char* name, const char* line, int32_t blank_check, int32_t mixed_numbers,
                                       double abs_tol, double rel_tol) {
  pfa* file = tolcmp_open(name);
  if (file == nullptr) return 9;
  char other[TOLCMP_LINE_SIZE];
  int32_t found = 0;
  for (int32_t status = tolcmp_next_applied(file, other, &abs_tol, &rel_tol); status != TOLCMP_END && found == 0;
       status = tolcmp_next_applied(file, other, &abs_tol, &rel_tol)) {
    // Agreement is 0 and becomes found = 1; reporting is off because a mismatch with one candidate
    // is no difference yet.
    found = tolcmp_compare_lines(line, other, 0, blank_check, mixed_numbers, abs_tol, rel_tol, 0, name, name) == 0;
  }
  tolcmp_close(&file);
  return found;
}

extern "C" int32_t tolerance_compare_files(const char* file1, const char* file2, int32_t blank_check,
                                           int32_t mixed_numbers, double abs_tol, double rel_tol) {
  Flags flags = {blank_check, mixed_numbers};
  Tolcmp_walk walk = {file1, file2, abs_tol, rel_tol, compare_pair, &flags};
  return tolcmp_ordered_walk(&walk);
}

// Both passes share the tolerances, so values set by directives in the first file are still in
// force when the second is read.
extern "C" int32_t tolerance_compare_unordered(const char* file1, const char* file2, int32_t blank_check,
                                               int32_t mixed_numbers, double abs_tol, double rel_tol) {
  tolcmp_report_reset();
  nt_printf("\n   File_1 is: %s\n", file1);
  nt_printf("   File_2 is: %s\n", file2);
  int32_t count1 = 0, count2 = 0;
  const int32_t misses1 =
      unordered_pass(file1, file2, "<", blank_check, mixed_numbers, &abs_tol, &rel_tol, &count1, file1, file2);
  // The second pass is skipped when the first could not open its file.
  const int32_t misses2 = misses1 < 0 ? -1
                                      : unordered_pass(file2, file1, ">", blank_check, mixed_numbers, &abs_tol,
                                                       &rel_tol, &count2, file1, file2);
  tolcmp_report_close();
  if (misses1 < 0 || misses2 < 0) return 9;
  const int32_t misses = misses1 + misses2;
  // Without misses the counts can still differ: "a" twice against "a" once gives 2 and 1, which is
  // a difference.
  if (misses == 0 && count1 == count2) return 0;
  // A changed line is missed once in each pass, so two misses make one differing line; a single
  // extra line gives 1 / 2 = 0 here, yet the result is still 1.
  tolcmp_summary(file1, file2, count1, count2, misses / 2);
  return 1;
}
