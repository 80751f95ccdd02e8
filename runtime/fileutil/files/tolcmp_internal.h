// Internal to runtime/fileutil: the pieces the tolerance compares share
// (separators, the report handle, the line loop's directive step).
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/tolcmp.h"

inline bool tolcmp_is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '(' || c == ')'; }

// The report handle: null until the first difference of a compare opens
// "dbgfile.dat"; tolcmp_report_close closes it (every compare's end).
void tolcmp_report_reset(void);
void tolcmp_report_close(void);

// Opens a file of a compare for reading; null when it cannot be opened.
pfa* tolcmp_open(const char* name);
void tolcmp_close(pfa** file);

// The next line of the file, with a directive right after it applied to
// the tolerances and the line after that read in its place.
int32_t tolcmp_next_applied(pfa* file, char* buffer, double* abs_tol, double* rel_tol);

// The ordered walk shared by the ordered and the fixed-layout compares:
// pairs the ordinary lines of the two files in order, applies the
// directives of both to *abs_tol and *rel_tol, and hands each pair to the
// line compare with its number; the line compare gives the number of
// differing lines it found. Writes the summary; 0, 1 or 9.
struct Tolcmp_walk {
  const char* file1;
  const char* file2;
  double abs_tol;
  double rel_tol;
  int32_t (*compare)(Tolcmp_walk* walk, const char* line1, const char* line2, int32_t number);
  void* context;
};
int32_t tolcmp_ordered_walk(Tolcmp_walk* walk);
