// Directive lines of the tolerance compares: "<< ABS_EPS 1e-6 REL_EPS 1e-4"
// sets one or both tolerances. A value must be written as a real; a plain
// integer is passed over, so "<< ABS_EPS 1" changes nothing.
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "runtime/fileutil/files/tolcmp_internal.h"

namespace {

bool is_one_of(const char* token, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (strcmp(token, word) == 0) return true;
  return false;
}

}  // namespace

extern "C" int32_t tolcmp_read_directive(const char* line, double* abs_tol, double* rel_tol) {
  int32_t result = 0;
  int32_t abs_at = -1, rel_at = -1, reals = 0;
  double values[2] = {0, 0};
  char token[TOLCMP_TOKEN_SIZE];
  int32_t position = 0, kind = 0, separators = 0;
  for (int32_t index = 0;; ++index) {
    const int32_t length = tolcmp_next_token(line, position, &kind, token, &separators);
    if (length == 0) break;
    position += separators + length;
    if (kind == TOLCMP_REAL) {
      if (reals < 2) values[reals] = atof(token);
      ++reals;
    } else if (kind == TOLCMP_WORD) {
      if (is_one_of(token, {"ABS_EPS", "abs_eps"})) {
        abs_at = index;
      } else if (is_one_of(token, {"REL_EPS", "rel_eps", "mp_eps"})) {
        rel_at = index;
      } else if (!is_one_of(token, {"!!", "="})) {
        result = 1;
      }
    }
  }
  if (abs_at >= 0 && rel_at >= 0 && reals == 2) {
    *abs_tol = values[abs_at < rel_at ? 0 : 1];
    *rel_tol = values[abs_at < rel_at ? 1 : 0];
  } else if (abs_at >= 0 && rel_at < 0 && reals == 1) {
    *abs_tol = values[0];
  } else if (rel_at >= 0 && abs_at < 0 && reals == 1) {
    *rel_tol = values[0];
  } else {
    result = 1;
  }
  return result;
}
