// The expression evaluator: the value of an arithmetic, logical or string
// expression written as wide text, such as "2*sin(30)+1" or
// "if(1<2, 5, 6)". The infix text becomes a list of postfix tokens through
// an operator stack; the tokens then run on a value stack. Angles are in
// degrees. There are no variables: every name is one of the functions or
// constants of the evaluator's table, looked up without regard to case.
//
// The parser writes into the text it reads (a unary minus is marked there
// while the operator before it is pushed), so the text must be writable; a
// '!' typed as a unary minus is left as '-'.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Kinds of values: the character codes of '2' to '5'; EXPR_TAG values (an
// int compared only with == and !=) never come from parsed text.
enum { EXPR_REAL = 50, EXPR_STRING = 51, EXPR_INTEGER = 52, EXPR_BOOLEAN = 53, EXPR_TAG = 54 };

// Statuses: done, syntax error (also a result that is not a number where one
// is asked for), type or domain error.
enum { EXPR_OK = 0, EXPR_SYNTAX = 11, EXPR_DOMAIN = 92 };

// Token codes: an operand, the end of the list, and the operators.
enum {
  EXPR_OPERAND = -1,
  EXPR_END = -2,
  EXPR_ADD = 0,
  EXPR_SUB = 1,
  EXPR_MUL = 2,
  EXPR_DIV = 3,
  EXPR_POW = 4,
  EXPR_OPEN = 5,
  EXPR_NEG = 7,
  EXPR_LT = 109,
  EXPR_GT = 110,
  EXPR_LE = 111,
  EXPR_GE = 112,
  EXPR_EQ = 113,
  EXPR_NE = 114,
  EXPR_AND = 115,
  EXPR_OR = 116,
  EXPR_NOT = 117,
};

// Function codes.
enum {
  EXPR_SIN = 9,
  EXPR_COS = 10,
  EXPR_TAN = 11,
  EXPR_ASIN = 12,
  EXPR_ACOS = 13,
  EXPR_ATAN = 14,
  EXPR_SINH = 15,
  EXPR_COSH = 16,
  EXPR_TANH = 17,
  EXPR_SQRT = 18,
  EXPR_LOG = 19,
  EXPR_LN = 20,
  EXPR_EXP = 21,
  EXPR_ABS = 22,
  EXPR_TRUE = 32,
  EXPR_FALSE = 33,
  EXPR_PI = 34,
  EXPR_ITOS = 35,
  EXPR_ATAN2 = 48,
  EXPR_MIN = 49,
  EXPR_MAX = 50,
  EXPR_IF = 51,
};

// The longest string value in units, without its terminator.
#define EXPR_STRING_MAX 80

// One token of the postfix list, or one value of the run's stack. A value
// may be unknown: it has a kind but no value; parsed text never makes one.
typedef struct expr_value {
  int32_t kind;
  int32_t unknown;
  union {
    double real;
    int32_t integer;  // EXPR_INTEGER and EXPR_TAG
    uint16_t boolean;
    char16_t text[EXPR_STRING_MAX + 1];
  } value;
  int32_t code;
} expr_value;

// The evaluation hook: (text, result or null) -> status.
typedef int32_t (*expr_hook_fn)(char16_t* text, double* result);
// Null at load; expr_evaluate sets it to expr_default_hook on its first call.
extern expr_hook_fn expr_evaluation_hook;

// 1 when the text evaluates to a number (stored when the pointer is given),
// else 0.
int32_t expr_evaluate(char16_t* text, double* result);
// expr_evaluate without a result.
int32_t expr_check(char16_t* text);
// 0 with the number (an integer result as a real), 11 for a syntax error or
// a result that is not a number, 92 for a type or domain error.
int32_t expr_default_hook(char16_t* text, double* result);

// Parses the text into postfix tokens and runs them; the value goes to the
// result when it is given. The flag is passed on by callers and not read.
// Returns 0, 11 or 92; every list and token is freed before it returns.
int32_t expr_parse(char16_t* text, expr_value* result, int32_t flag);
// Runs a postfix token list (an xarray of pointers to token records, ended
// by an EXPR_END token or by its count): 0 with the single value left, 11
// for a missing or leftover operand, 92 for a type or domain error.
int32_t expr_run(expr_value* const* tokens, expr_value* result);
// 1 when the operator on top of the operator stack goes to the output
// before the incoming one is pushed, else 0.
int32_t expr_should_pop(int32_t top, int32_t incoming);

// Literal tests: optional white space, an optional sign, the literal,
// optional white space. Integer: one or more digits. Real: digits with an
// optional '.' that must be followed by a digit (".5" yes, "5." no), and an
// optional exponent ('e' or 'E', an optional sign, at least one digit) whose
// value read from at most its first three digits is at most 38.
int32_t expr_is_integer_literal(const char16_t* text);
int32_t expr_is_real_literal(const char16_t* text);
// 1 when both lie within 1e-30 of zero, 0 when only one does, else 1 when
// |a - b| <= |a| * 1e-12.
int32_t expr_tolerance_equal(double a, double b);
// A letter by the port's classes, or any unit beyond ASCII.
int32_t expr_is_letter(char16_t unit);
// Finds the next identifier in the text: a letter-like unit or '_' (or,
// with a non-zero mode, '$') not directly after a digit or '.', continued by
// letter-like units, digits, '_' and ':' (and '$' with the mode). With the
// quote flag text between '"' is skipped. 0 when found (copied with its
// terminator into the destination; its start and end through the pointers
// when given); 4 when the text ends, or "/*" comes, first; 109 when it has
// size units or more (the first size - 1 are copied).
int32_t expr_scan_identifier(const char16_t* text, char16_t* destination, const char16_t** end, int32_t size,
                             int32_t mode, int32_t quote, const char16_t** start);

#ifdef __cplusplus
}
#endif
