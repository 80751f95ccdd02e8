// The evaluator's tables and the steps its parser and its run share.
// Internal to runtime/text; other folders include runtime/text/pro_eval.h.
#pragma once
#include <stdint.h>

#include "runtime/text/pro_eval.h"

#ifdef __cplusplus
extern "C" {
#endif

// One row of the function table: the name, 1 when the function takes
// arguments (and must be followed by '('), its code, and the number of
// values it takes from the run's stack. Ended by a row with code -2.
typedef struct expr_function_row {
  char16_t name[22];
  int32_t takes_arguments;
  int32_t code;
  int32_t operands;
} expr_function_row;

extern const expr_function_row expr_functions[];

// The precedence table: rows from the tightest binding to the loosest, each
// {associativity (1 left, 0 right), codes..., -2}, ended by a row whose
// first int is -1. Code 8 stands for every function and every code not
// listed.
#define EXPR_PRECEDENCE_ROWS 9
#define EXPR_CODE_OTHER 8
extern const int32_t expr_precedence[EXPR_PRECEDENCE_ROWS][6];

// The longest name looked up and the longest number literal, in units.
#define EXPR_NAME_MAX 31
#define EXPR_NUMBER_MAX 499

// The row of the function named by the lower-cased text (n units), or null.
const expr_function_row* expr_find_function(const char16_t* name, int32_t n);
// The row of the function with the code, or null.
const expr_function_row* expr_function_of_code(int32_t code);

// Frees a token list: every record and the xarray; clears the pointer.
void expr_free_tokens(expr_value*** tokens);

// Applies an operator or a function to the value stack (an xarray of
// expr_value): 0, 11 when an operand is missing, 92 for a type or domain
// error.
int32_t expr_apply(int32_t code, expr_value** stack);

#ifdef __cplusplus
}
#endif
