// The evaluator's parser: infix wide text into a postfix token list through
// an operator stack, then the run of the list.
#include <math.h>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_eval_internal.h"
#include "runtime/text/pro_format.h"

namespace {

// Growth step of the three lists.
constexpr int32_t kStep = 5;

bool is_blank(char16_t c) { return c == ' ' || c == '\t' || c == '\\'; }
bool is_digit(char16_t c) { return c >= '0' && c <= '9'; }
// The units that cannot follow an operator (but '(' and '-').
bool is_operator_char(char16_t c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ',';
}
bool starts_operand(char16_t c) {
  return is_digit(c) || c == '.' || c == '"' || c == '_' || c == '(' || c == '-' || c == '!' || c == '~' ||
         (c != 0 && expr_is_letter(c));
}

char16_t* skip_blanks(char16_t* p) {
  while (is_blank(*p)) ++p;
  return p;
}

class Parser {
 public:
  explicit Parser(char16_t* text) : p_(text) {}
  ~Parser() {
    expr_free_tokens(&tokens_);
    xar_free(&ops_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  int32_t parse(expr_value* result) {
    int32_t status = first_unit();
    while (status == EXPR_OK) {
      p_ = skip_blanks(p_);
      const char16_t c = *p_;
      if (c == 0 || c == '\n') break;
      if (is_digit(c) || c == '.')
        status = number();
      else if (c == '"')
        status = string();
      else if (c == '_' || expr_is_letter(c))
        status = name();
      else
        status = operator_or_bracket();
    }
    if (status == EXPR_OK) status = finish();
    if (status != EXPR_OK) return status;
    expr_value value;
    status = expr_run(tokens_, &value);
    if (status == EXPR_OK && result != nullptr) *result = value;
    return status;
  }

 private:
  // The first unit: '-' is a unary minus, '+' is dropped, '(' stays, any
  // other operator is an error.
  int32_t first_unit() {
    p_ = skip_blanks(p_);
    switch (*p_) {
      case '-': ++p_; return push_operator(EXPR_NEG);
      case '+': ++p_; return EXPR_OK;
      case '*':
      case ',':
      case '/':
      case '^': return EXPR_SYNTAX;
      default: return EXPR_OK;
    }
  }

  int32_t append_token(const expr_value& token) {
    auto* record = static_cast<expr_value*>(memmgr_getmem(sizeof(expr_value)));
    if (record == nullptr) return EXPR_SYNTAX;
    *record = token;
    if (xar_alloc_or_append(&tokens_, 1, sizeof(expr_value*), kStep, &record) == nullptr) {
      memmgr_freemem(record);
      return EXPR_SYNTAX;
    }
    return EXPR_OK;
  }

  int32_t emit_operator(int32_t code) {
    expr_value token = {};
    token.code = code;
    return append_token(token);
  }

  int32_t top() const { return ops_[xar_count(&ops_) - 1]; }
  bool empty() const { return xar_count(&ops_) == 0; }
  void pop() { xar_shrink(&ops_, 1); }

  // Moves the top of the operator stack to the output.
  int32_t emit_top() {
    const int32_t code = top();
    pop();
    return emit_operator(code);
  }

  int32_t push(int32_t code) {
    while (!empty() && expr_should_pop(top(), code))
      if (emit_top() != EXPR_OK) return EXPR_SYNTAX;
    return xar_alloc_or_append(&ops_, 1, sizeof(int32_t), kStep, &code) != nullptr ? EXPR_OK : EXPR_SYNTAX;
  }

  // An operator whose text ends at p_: what follows must be able to start
  // an operand. A '-' there is a unary minus, marked '!' in the text.
  int32_t push_operator(int32_t code) {
    char16_t* next = skip_blanks(p_);
    if (is_operator_char(*next) && *next != '(' && *next != '-') return EXPR_SYNTAX;
    if (*next == '-') *next = '!';
    return push(code);
  }

  int32_t number() {
    char16_t* start = p_;
    char16_t* p = p_;
    while (is_digit(*p)) ++p;
    if (*p == '.') {
      ++p;
      while (is_digit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
      char16_t* e = p + 1;
      const bool negative = *e == '-';
      if (*e == '-' || *e == '+') ++e;
      if (is_digit(*e)) {
        // Read with saturation: a long exponent is out of range, not an
        // overflow.
        int32_t exponent = 0;
        for (; is_digit(*e); ++e) exponent = exponent > 1000 ? exponent : exponent * 10 + (*e - '0');
        if (negative) exponent = -exponent;
        if (exponent < -31 || exponent > 32) return EXPR_SYNTAX;
        p = e;
      }
    }
    const int64_t length = p - start;
    if (length > EXPR_NUMBER_MAX) return EXPR_SYNTAX;
    // The literal holds ASCII digits, '.', 'e' and a sign only, so its
    // narrow form is unit for unit; scanned from this copy rather than
    // through the wide scan's one process-wide buffer, the parse stays
    // reentrant.
    char literal[EXPR_NUMBER_MAX + 1];
    for (int64_t i = 0; i < length; ++i) literal[i] = (char)start[i];
    literal[length] = '\0';
    // The scanner reads at most 127 significant characters: a literal it
    // does not take whole is out of the number's limits, not a shorter
    // number. Hundreds of digits that read as infinity are out too.
    double value = 0;
    int32_t whole = 0, taken = 0;
    if (pro_sscanf(literal, "%lf%n", &value, &taken) != 1) {
      if (pro_sscanf(literal, "%d%n", &whole, &taken) != 1) return EXPR_SYNTAX;
      value = whole;
    }
    if (taken != length || !isfinite(value)) return EXPR_SYNTAX;
    p_ = p;
    expr_value token = {};
    token.kind = EXPR_REAL;
    token.value.real = value;
    token.code = EXPR_OPERAND;
    return append_token(token);
  }

  int32_t string() {
    const char16_t* start = p_ + 1;
    const char16_t* p = start;
    while (*p != '"') {
      if (*p == 0 || *p == '\n' || p - start >= EXPR_STRING_MAX) return EXPR_SYNTAX;
      ++p;
    }
    expr_value token = {};
    token.kind = EXPR_STRING;
    token.code = EXPR_OPERAND;
    for (int64_t i = 0; i < p - start; ++i) token.value.text[i] = start[i];
    p_ = const_cast<char16_t*>(p) + 1;
    return append_token(token);
  }

  int32_t name() {
    const char16_t* start = p_;
    if (*start == 'd' || *start == 'D') return EXPR_SYNTAX;
    const char16_t* p = start;
    while (*p == '_' || is_digit(*p) || expr_is_letter(*p)) ++p;
    const int64_t length = p - start;
    if (length > EXPR_NAME_MAX) return EXPR_SYNTAX;
    char16_t lower[EXPR_NAME_MAX + 1];
    for (int64_t i = 0; i < length; ++i) lower[i] = btk_lang_towlower(start[i]);
    const expr_function_row* row = expr_find_function(lower, (int32_t)length);
    if (row == nullptr) return EXPR_SYNTAX;
    p_ = const_cast<char16_t*>(p);
    // A constant stands where an operand stands; what follows it is free.
    if (!row->takes_arguments) return push(row->code);
    if (*skip_blanks(p_) != '(') return EXPR_SYNTAX;
    return push(row->code);
  }

  // Two-unit operators take their second unit when it is there.
  int32_t operator_or_bracket() {
    const char16_t c = *p_;
    const char16_t next = p_[1];
    ++p_;
    auto pair = [this](int32_t code) {
      ++p_;
      return push_operator(code);
    };
    switch (c) {
      case '+': return push_operator(EXPR_ADD);
      case '-': return push_operator(EXPR_SUB);
      case '*': return push_operator(EXPR_MUL);
      case '/': return push_operator(EXPR_DIV);
      case '^': return push_operator(EXPR_POW);
      case '&': return push_operator(EXPR_AND);
      case '|': return push_operator(EXPR_OR);
      case '(': return push_operator(EXPR_OPEN);
      case '<':
        if (next == '=') return pair(EXPR_LE);
        if (next == '>') return pair(EXPR_NE);
        return push_operator(EXPR_LT);
      case '>': return next == '=' ? pair(EXPR_GE) : push_operator(EXPR_GT);
      case '=':
        if (next == '=') return pair(EXPR_EQ);
        if (next == '<') return pair(EXPR_LE);
        if (next == '>') return pair(EXPR_GE);
        return EXPR_SYNTAX;
      case '!':
        if (next == '=') return pair(EXPR_NE);
        p_[-1] = '-';  // a unary minus: the text reads '-' again
        return push_operator(EXPR_NEG);
      case '~': return next == '=' ? pair(EXPR_NE) : push_operator(EXPR_NOT);
      case ')': return close_bracket();
      case ',': return comma();
      default: return EXPR_SYNTAX;
    }
  }

  int32_t close_bracket() {
    for (;;) {
      if (empty()) return EXPR_SYNTAX;
      if (top() == EXPR_OPEN) {
        pop();
        return EXPR_OK;
      }
      if (emit_top() != EXPR_OK) return EXPR_SYNTAX;
    }
  }

  int32_t comma() {
    char16_t* next = skip_blanks(p_);
    if (!starts_operand(*next)) return EXPR_SYNTAX;
    if (*next == '-') *next = '!';
    while (!empty() && top() != EXPR_OPEN)
      if (emit_top() != EXPR_OK) return EXPR_SYNTAX;
    return EXPR_OK;
  }

  // Every stacked operator to the output (a '(' left is unbalanced), then
  // the end token.
  int32_t finish() {
    while (!empty()) {
      if (top() == EXPR_OPEN) return EXPR_SYNTAX;
      if (emit_top() != EXPR_OK) return EXPR_SYNTAX;
    }
    return emit_operator(EXPR_END);
  }

  char16_t* p_;
  expr_value** tokens_ = nullptr;  // xarray of owned token records
  int32_t* ops_ = nullptr;         // xarray of operator codes
};

}  // namespace

extern "C" void expr_free_tokens(expr_value*** tokens) {
  const int32_t n = xar_count(tokens);
  for (int32_t i = 0; i < n; ++i) memmgr_freemem((*tokens)[i]);
  xar_free(tokens);
}

extern "C" int32_t expr_parse(char16_t* text, expr_value* result, int32_t) {
  if (text == nullptr) return EXPR_SYNTAX;
  return Parser(text).parse(result);
}
