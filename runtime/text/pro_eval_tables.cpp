// The evaluator's function table and precedence table.
#include <stddef.h>

#include "runtime/text/pro_eval_internal.h"

// Holds the tables that steer the parser: function names to codes, and how tightly each operator
// binds. The parser looks up a lower-cased name here, then asks before stacking a code whether the
// one on top must go to the output first. That answer compares the rows of the two codes, an
// earlier row binding tighter.
static_assert(sizeof(expr_function_row) == 56, "function table rows are 56 bytes");

const expr_function_row expr_functions[] = {
    {u"itos", 1, EXPR_ITOS, 1}, {u"sin", 1, EXPR_SIN, 1},     {u"cos", 1, EXPR_COS, 1},     {u"tan", 1, EXPR_TAN, 1},
    {u"asin", 1, EXPR_ASIN, 1}, {u"acos", 1, EXPR_ACOS, 1},   {u"atan2", 1, EXPR_ATAN2, 2}, {u"atan", 1, EXPR_ATAN, 1},
    {u"sinh", 1, EXPR_SINH, 1}, {u"cosh", 1, EXPR_COSH, 1},   {u"tanh", 1, EXPR_TANH, 1},   {u"sqrt", 1, EXPR_SQRT, 1},
    {u"log", 1, EXPR_LOG, 1},   {u"ln", 1, EXPR_LN, 1},       {u"exp", 1, EXPR_EXP, 1},     {u"abs", 1, EXPR_ABS, 1},
    {u"true", 0, EXPR_TRUE, 0}, {u"false", 0, EXPR_FALSE, 0}, {u"pi", 0, EXPR_PI, 0},       {u"min", 1, EXPR_MIN, 2},
    {u"max", 1, EXPR_MAX, 2},   {u"if", 1, EXPR_IF, 3},       {u"", 0, EXPR_END, 0},
};

// The first number of a row tells whether an equal row pops (1, left to right) or waits (0); -2
// ends a row and -1 the table.
const int32_t expr_precedence[EXPR_PRECEDENCE_ROWS][6] = {
    {0, EXPR_CODE_OTHER, -2},    {0, EXPR_NEG, EXPR_NOT, -2}, {1, EXPR_POW, -2},
    {1, EXPR_MUL, EXPR_DIV, -2}, {1, EXPR_ADD, EXPR_SUB, -2}, {1, EXPR_LT, EXPR_LE, EXPR_GT, EXPR_GE, -2},
    {1, EXPR_EQ, EXPR_NE, -2},   {1, EXPR_AND, EXPR_OR, -2},  {-1},
};

extern "C" const expr_function_row* expr_find_function(const char16_t* name, int32_t n) {
  for (const expr_function_row* row = expr_functions; row->code != EXPR_END; ++row) {
    int32_t i = 0;
    while (i < n && row->name[i] == name[i]) ++i;
    // The end check keeps "atan" from matching the start of "atan2", which stands earlier in the
    // table.
    if (i == n && row->name[n] == 0) return row;
  }
  return nullptr;
}

extern "C" const expr_function_row* expr_function_of_code(int32_t code) {
  for (const expr_function_row* row = expr_functions; row->code != EXPR_END; ++row)
    if (row->code == code) return row;
  return nullptr;
}

// The row of a code; codes no row lists share the row of code 8.
static int32_t row_of(int32_t code) {
  int32_t other = 0;
  for (int32_t r = 0; expr_precedence[r][0] != -1; ++r)
    for (int32_t i = 1; expr_precedence[r][i] != -2; ++i) {
      if (expr_precedence[r][i] == code) return r;
      if (expr_precedence[r][i] == EXPR_CODE_OTHER) other = r;
    }
  // Function codes land here, in row 0, so sin(1)^2 applies the sine before the power.
  return other;
}

extern "C" int32_t expr_should_pop(int32_t top, int32_t incoming) {
  if (top == EXPR_OPEN || incoming == EXPR_OPEN) return 0;
  // -2^2 is -(2^2): a unary minus waits below a power.
  if (top == EXPR_NEG && incoming == EXPR_POW) return 0;
  const int32_t top_row = row_of(top), incoming_row = row_of(incoming);
  // With * on top and + incoming, 3 < 4 pops, so 2*3+4 multiplies first; in 2+3*4 the + waits.
  if (top_row != incoming_row) return top_row < incoming_row;
  // Powers carry 1, so 2^3^2 is (2^3)^2 = 64; a second unary minus waits for its operand.
  return expr_precedence[top_row][0] == 1;
}
