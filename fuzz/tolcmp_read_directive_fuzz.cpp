// Fuzz target of tolcmp_read_directive, the directive lines of the
// tolerance compares.
//
// Input: the line (up to its first zero byte).
//
// Checked: nothing is read past the line (exact copy); the result is 0 or
// 1; a tolerance that changes takes the value of a real token of the line;
// a line without a keyword changes nothing and gives 1; the same line read
// again gives the same tolerances.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/files/tolcmp.h"

using qev_fuzz::fail;

namespace {

bool same(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const std::string line = input.text();
  auto copy = qev_fuzz::exact_copy(line);
  std::vector<double> reals;
  bool keyword = false;
  char token[TOLCMP_TOKEN_SIZE];
  int32_t at = 0, kind = 0, separators = 0;
  for (int32_t n; (n = tolcmp_next_token(copy.get(), at, &kind, token, &separators)) != 0;) {
    at += separators + n;
    if (kind == TOLCMP_REAL) reals.push_back(atof(token));
    for (const char* word : {"ABS_EPS", "abs_eps", "REL_EPS", "rel_eps", "mp_eps"})
      if (strcmp(token, word) == 0) keyword = true;
  }
  const double start_abs = 0.125, start_rel = 0.375;
  double abs_tol = start_abs, rel_tol = start_rel;
  const int32_t result = tolcmp_read_directive(copy.get(), &abs_tol, &rel_tol);
  if (result != 0 && result != 1) fail("tolcmp_read_directive: result");
  if (!keyword && (result != 1 || abs_tol != start_abs || rel_tol != start_rel))
    fail("tolcmp_read_directive: changed without a keyword");
  auto from_line = [&](double v) {
    for (double r : reals)
      if (same(r, v)) return true;
    return false;
  };
  if (abs_tol != start_abs && !from_line(abs_tol)) fail("tolcmp_read_directive: absolute value not from the line");
  if (rel_tol != start_rel && !from_line(rel_tol)) fail("tolcmp_read_directive: relative value not from the line");
  double again_abs = start_abs, again_rel = start_rel;
  tolcmp_read_directive(copy.get(), &again_abs, &again_rel);
  if (!same(again_abs, abs_tol) || !same(again_rel, rel_tol)) fail("tolcmp_read_directive: not repeatable");
  return 0;
}
