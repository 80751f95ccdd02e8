// Doubles found and compared within a tolerance.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Declares a tolerance search over a counted array of doubles, and two comparisons that take their
// operands by address.
int32_t find_double_tol(int32_t n, const double* values, double value, double tolerance, int32_t* index);
int32_t compare_double_tol(const double* value, const double* element, const double* tolerance);
int32_t compare_doubles_1e9(const double* a, const double* b);

#ifdef __cplusplus
}
#endif
