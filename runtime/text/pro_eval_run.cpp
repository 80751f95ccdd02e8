// The evaluator's run: postfix tokens on a value stack, and the entries
// that ask for a number.
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_eval_internal.h"

// Runs a postfix token list on a growing stack of values and reduces an expression text to a
// double. The text goes through a process-wide hook pointer, filled on first use if still null.
// The default hook has the parser build the tokens, and the parser calls back into the run here.
expr_hook_fn expr_evaluation_hook = nullptr;

extern "C" int32_t expr_run(expr_value* const* tokens, expr_value* result) {
  if (tokens == nullptr) return EXPR_SYNTAX;
  expr_value* stack = nullptr;  // xarray of values
  int32_t status = EXPR_OK;
  const int32_t n = xar_count(&tokens);
  for (int32_t i = 0; i < n && status == EXPR_OK; ++i) {
    const expr_value* token = tokens[i];
    if (token->code == EXPR_END) break;
    if (token->code == EXPR_OPERAND) {
      if (xar_alloc_or_append(&stack, 1, sizeof(expr_value), 5, token) == nullptr) status = EXPR_SYNTAX;
    } else {
      status = expr_apply(token->code, &stack);
    }
  }
  // Exactly one value must remain: "1 2" parses but leaves two, and an empty list leaves none.
  if (status == EXPR_OK && xar_count(&stack) != 1) status = EXPR_SYNTAX;
  if (status == EXPR_OK && result != nullptr) *result = stack[0];
  xar_free(&stack);
  return status;
}

// The parser rewrites units of the text in place, so the text must be writable.
extern "C" int32_t expr_default_hook(char16_t* text, double* result) {
  expr_value value;
  const int32_t status = expr_parse(text, &value, 0);
  if (status != EXPR_OK) return status;
  // A string result evaluates without error but has no number to give.
  if (value.unknown || (value.kind != EXPR_REAL && value.kind != EXPR_INTEGER)) return EXPR_SYNTAX;
  if (result != nullptr) *result = value.kind == EXPR_REAL ? value.value.real : value.value.integer;
  return EXPR_OK;
}

extern "C" int32_t expr_evaluate(char16_t* text, double* result) {
  // Set without a lock: every thread writes the same value.
  if (expr_evaluation_hook == nullptr) expr_evaluation_hook = expr_default_hook;
  return expr_evaluation_hook(text, result) == EXPR_OK;
}

extern "C" int32_t expr_check(char16_t* text) { return expr_evaluate(text, nullptr); }
