// The ordered walk over two files that the ordered and the fixed-layout
// tolerance compares share: one directive is applied per check, the lines
// left in the longer file are counted, and the summary is written.
#include "runtime/fileutil/files/tolcmp_internal.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

// Counts the current line (when there is one) and every further line,
// directives included.
int32_t count_rest(pfa* file, int32_t status, char* line) {
  if (status == TOLCMP_END) return 0;
  int32_t count = 1;
  while (tolcmp_next_line(file, line) != TOLCMP_END) ++count;
  return count;
}

}  // namespace

int32_t tolcmp_ordered_walk(Tolcmp_walk* walk) {
  pfa* in1 = tolcmp_open(walk->file1);
  pfa* in2 = tolcmp_open(walk->file2);
  if (in1 == nullptr || in2 == nullptr) {
    tolcmp_close(&in1);
    tolcmp_close(&in2);
    return 9;
  }
  tolcmp_report_reset();
  nt_printf("\n");
  nt_printf("   File_1 is: %s\n", walk->file1);
  nt_printf("   File_2 is: %s\n", walk->file2);
  char line1[TOLCMP_LINE_SIZE], line2[TOLCMP_LINE_SIZE];
  int32_t status1 = tolcmp_next_applied(in1, line1, &walk->abs_tol, &walk->rel_tol);
  int32_t status2 = tolcmp_next_line(in2, line2);
  int32_t number = 0, differing = 0;
  for (;;) {
    if (status2 == TOLCMP_DIRECTIVE) {
      tolcmp_read_directive(line2, &walk->abs_tol, &walk->rel_tol);
      status2 = tolcmp_next_line(in2, line2);
    }
    if (status1 == TOLCMP_END || status2 == TOLCMP_END) break;
    ++number;
    differing += walk->compare(walk, line1, line2, number);
    status1 = tolcmp_next_applied(in1, line1, &walk->abs_tol, &walk->rel_tol);
    status2 = tolcmp_next_line(in2, line2);
  }
  int32_t count1 = number, count2 = number;
  if (status1 != TOLCMP_END) {
    count1 += count_rest(in1, status1, line1);
  } else {
    count2 += count_rest(in2, status2, line2);
  }
  tolcmp_close(&in1);
  tolcmp_close(&in2);
  tolcmp_report_close();
  if (differing == 0 && count1 == count2) return 0;
  tolcmp_summary(walk->file1, walk->file2, count1, count2, differing);
  return 1;
}
