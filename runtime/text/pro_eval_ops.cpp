// The evaluator's operations: each takes its operands from the top of the
// value stack (the last operand on top) and leaves its result there.
#include <math.h>
#include <string.h>

#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_eval_internal.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Degrees divided by this are radians, radians multiplied by it are degrees: 30 / kDegrees is
// about 0.5236.
constexpr double kDegrees = 180 / kPi;
// Reals closer than this count as equal; bases and angles this close to a
// special value count as it.
constexpr double kNear = 1e-9;
// Beyond e^85 a power, a hyperbolic function or an exponential is out of
// range.
constexpr double kLogLimit = 85;

bool numeric(const expr_value& v) { return v.kind == EXPR_REAL || v.kind == EXPR_INTEGER; }
// Call it only after numeric() has agreed: any kind but EXPR_REAL is read as an integer.
double real_of(const expr_value& v) { return v.kind == EXPR_REAL ? v.value.real : v.value.integer; }

// Result setters; a real that is not finite (an overflow) is a domain error
// rather than a number.
int32_t real(expr_value* out, double x) {
  if (!isfinite(x)) return EXPR_DOMAIN;
  out->kind = EXPR_REAL;
  out->value.real = x;
  return EXPR_OK;
}

int32_t boolean(expr_value* out, bool b) {
  out->kind = EXPR_BOOLEAN;
  out->value.boolean = b ? 1 : 0;
  return EXPR_OK;
}

// Sets no value, so whoever takes the result as an operand must test the flag before reading the
// value.
int32_t unknown(expr_value* out, int32_t kind) {
  out->kind = kind;
  out->unknown = 1;
  return EXPR_OK;
}

// Gives -1 for a code found neither here nor in the function table; expr_apply turns that into a
// syntax error before it touches the stack.
int32_t operand_count(int32_t code) {
  switch (code) {
    case EXPR_ADD:
    case EXPR_SUB:
    case EXPR_MUL:
    case EXPR_DIV:
    case EXPR_POW:
    case EXPR_LT:
    case EXPR_GT:
    case EXPR_LE:
    case EXPR_GE:
    case EXPR_EQ:
    case EXPR_NE:
    case EXPR_AND:
    case EXPR_OR: return 2;
    case EXPR_NEG:
    case EXPR_NOT: return 1;
    default: {
      const expr_function_row* row = expr_function_of_code(code);
      return row != nullptr ? row->operands : -1;
    }
  }
}

int32_t concatenate(const expr_value& x, const expr_value& y, expr_value* out) {
  out->kind = EXPR_STRING;
  if (x.unknown || y.unknown) return unknown(out, EXPR_STRING);
  const size_t a = pro_wcslen(x.value.text), b = pro_wcslen(y.value.text);
  // The first text must hold at most EXPR_STRING_MAX units, or the subtraction would wrap. With 50
  // and 40 units, 30 of the second are kept; the status is then EXPR_DOMAIN and expr_apply drops
  // the cut text.
  const size_t kept = a + b > EXPR_STRING_MAX ? EXPR_STRING_MAX - a : b;
  memcpy(out->value.text, x.value.text, a * sizeof(char16_t));
  memcpy(out->value.text + a, y.value.text, kept * sizeof(char16_t));
  out->value.text[a + kept] = 0;
  return a + b > EXPR_STRING_MAX ? EXPR_DOMAIN : EXPR_OK;
}

// + - * / on two integers stay integers; a result beyond 32 bits is out of
// range.
int32_t integer_arithmetic(int32_t code, int64_t x, int64_t y, expr_value* out) {
  // 64 bits hold the sum, difference or product of two 32-bit operands, so the range can be tested
  // afterwards: 2147483647 + 1 becomes 2147483648 and is refused. Division cuts toward zero: -7 /
  // 2 is -3.
  int64_t r = 0;
  switch (code) {
    case EXPR_ADD: r = x + y; break;
    case EXPR_SUB: r = x - y; break;
    case EXPR_MUL: r = x * y; break;
    default:
      if (y == 0) return EXPR_DOMAIN;
      r = x / y;
  }
  if (r < INT32_MIN || r > INT32_MAX) return EXPR_DOMAIN;
  out->kind = EXPR_INTEGER;
  out->value.integer = (int32_t)r;
  return EXPR_OK;
}

int32_t power(double base, double exponent, expr_value* out) {
  if (fabs(base) <= kNear) return fabs(exponent) <= kNear ? EXPR_DOMAIN : real(out, 0);
  // The natural logarithm of the result's magnitude, known before pow runs: 10^40 gives 40 *
  // 2.3026 = 92.1, beyond 85, and is refused, while 10^-40 becomes 0. A base near zero has to be
  // handled first, as log(0) is not finite.
  const double scale = exponent * log(fabs(base));
  if (fabs(scale) > kLogLimit) return scale < 0 ? real(out, 0) : EXPR_DOMAIN;
  if (base < 0) {
    // A negative base needs a whole exponent, give or take 1e-4, whose parity sets the sign: for
    // (-2)^3 the magnitude is 8, fmod(3, 2) is 1, and the result is -8.
    const double e = nearbyint(exponent);
    if (fabs(exponent - e) > 1e-4) return EXPR_DOMAIN;
    const double magnitude = pow(-base, e);
    return real(out, fmod(e, 2) == 0 ? magnitude : -magnitude);
  }
  return real(out, pow(base, exponent));
}

int32_t arithmetic(int32_t code, const expr_value& x, const expr_value& y, expr_value* out) {
  if (code == EXPR_ADD && x.kind == EXPR_STRING && y.kind == EXPR_STRING) return concatenate(x, y, out);
  if (!numeric(x) || !numeric(y)) return EXPR_DOMAIN;
  // A power is real even for two integers, and an integer mixed with a real is computed as a real.
  const bool integers = x.kind == EXPR_INTEGER && y.kind == EXPR_INTEGER && code != EXPR_POW;
  if (x.unknown || y.unknown) return unknown(out, integers ? EXPR_INTEGER : EXPR_REAL);
  if (integers) return integer_arithmetic(code, x.value.integer, y.value.integer, out);
  const double a = real_of(x), b = real_of(y);
  switch (code) {
    case EXPR_ADD: return real(out, a + b);
    case EXPR_SUB: return real(out, a - b);
    case EXPR_MUL: return real(out, a * b);
    case EXPR_DIV: return b == 0 ? EXPR_DOMAIN : real(out, a / b);
    default: return power(a, b, out);
  }
}

int32_t compare(int32_t code, const expr_value& x, const expr_value& y, expr_value* out) {
  const bool equality = code == EXPR_EQ || code == EXPR_NE;
  // Kinds are not converted to match, so an integer against a real is refused. The next test also
  // refuses two integers, even for equality, and limits strings, booleans and tags to == and !=.
  if (x.kind != y.kind) return EXPR_DOMAIN;
  if (x.kind != EXPR_REAL && !(equality && (x.kind == EXPR_STRING || x.kind == EXPR_BOOLEAN || x.kind == EXPR_TAG)))
    return EXPR_DOMAIN;
  if (x.unknown || y.unknown) return unknown(out, EXPR_BOOLEAN);
  bool equal = false;
  switch (x.kind) {
    case EXPR_STRING: equal = pro_wcscmp(x.value.text, y.value.text) == 0; break;
    case EXPR_BOOLEAN: equal = x.value.boolean == y.value.boolean; break;
    case EXPR_TAG: equal = x.value.integer == y.value.integer; break;
    default: equal = fabs(x.value.real - y.value.real) <= kNear;
  }
  // For EXPR_NE the right side is false, which turns the answer round: equal operands give true ==
  // false, hence false.
  if (equality) return boolean(out, equal == (code == EXPR_EQ));
  const double a = x.value.real, b = y.value.real;
  switch (code) {
    // Operands within kNear are neither less nor greater: for 1 and 1 + 1e-10 '<' is false and
    // '<=' is true.
    case EXPR_LT: return boolean(out, !equal && a < b);
    case EXPR_GT: return boolean(out, !equal && a > b);
    case EXPR_LE: return boolean(out, equal || a < b);
    default: return boolean(out, equal || a > b);
  }
}

// '&' with a known false and '|' with a known true decide without the other
// operand.
int32_t logic(int32_t code, const expr_value& x, const expr_value& y, expr_value* out) {
  if (x.kind != EXPR_BOOLEAN || y.kind != EXPR_BOOLEAN) return EXPR_DOMAIN;
  // The operand value that settles the result alone: true for '|', false for '&'. Once neither
  // operand holds it and both are known, both hold the opposite, which is then the result.
  const bool decisive = code == EXPR_OR;
  if ((!x.unknown && (x.value.boolean != 0) == decisive) || (!y.unknown && (y.value.boolean != 0) == decisive))
    return boolean(out, decisive);
  if (x.unknown || y.unknown) return unknown(out, EXPR_BOOLEAN);
  return boolean(out, !decisive);
}

// The magnitude rounded to an integer, in decimal, '-' in front for a
// negative value; nothing for a magnitude below 0.5.
int32_t integer_text(double x, expr_value* out) {
  out->kind = EXPR_STRING;
  const double magnitude = fabs(x);
  // The text is still empty here because expr_apply hands over a zeroed result.
  if (magnitude <= kNear || magnitude < 0.5) return EXPR_OK;
  // Formatted from the double itself: no conversion to an int that could
  // overflow.
  char digits[400];
  // Halves go away from zero: -2.5 has the magnitude 2.5, floor(3.0) is 3, and the text is "-3".
  // The largest double has 309 digits, so the buffer suffices; the length test below refuses what
  // a string value cannot hold.
  if (pro_snprintf(digits, sizeof digits, "%s%.0f", x < 0 ? "-" : "", floor(magnitude + 0.5)) == nullptr)
    return EXPR_DOMAIN;
  const size_t length = strlen(digits);
  if (length > EXPR_STRING_MAX) return EXPR_DOMAIN;
  for (size_t i = 0; i <= length; ++i) out->value.text[i] = (char16_t)digits[i];
  return EXPR_OK;
}

int32_t function(int32_t code, const expr_value* a, expr_value* out) {
  // These cases must precede the operand checks: a function without operands gets a null a, and
  // EXPR_IF accepts branches of different kinds. Both branches are already values by now, so this
  // only selects one.
  switch (code) {
    case EXPR_TRUE: return boolean(out, true);
    case EXPR_FALSE: return boolean(out, false);
    case EXPR_PI: return real(out, 4 * atan(1.0));
    case EXPR_IF:
      if (a[0].kind != EXPR_BOOLEAN) return EXPR_DOMAIN;
      // With the condition unknown, the kind is taken from the second operand alone.
      if (a[0].unknown) return unknown(out, a[1].kind);
      *out = a[0].value.boolean != 0 ? a[1] : a[2];
      return EXPR_OK;
    default: break;
  }
  // From here on each operand must be a real; an integer is refused, not converted.
  const int32_t operands = operand_count(code);
  for (int32_t i = 0; i < operands; ++i)
    if (a[i].kind != EXPR_REAL) return EXPR_DOMAIN;
  for (int32_t i = 0; i < operands; ++i)
    if (a[i].unknown) return unknown(out, code == EXPR_ITOS ? EXPR_STRING : EXPR_REAL);
  const double x = a[0].value.real;
  switch (code) {
    case EXPR_SIN: return real(out, sin(x / kDegrees));
    case EXPR_COS: return real(out, cos(x / kDegrees));
    case EXPR_TAN: {
      // An odd multiple of 90 degrees has no tangent.
      const double odd = 90 + 180 * nearbyint((x - 90) / 180);
      // The nearest odd multiple is compared: x = 270 gives nearbyint(1) = 1 and odd = 270, a
      // domain error; x = 45 gives odd = 90, which is 45 away, so the tangent is taken.
      return fabs(x - odd) <= kNear ? EXPR_DOMAIN : real(out, tan(x / kDegrees));
    }
    case EXPR_ASIN: return x < -1 || x > 1 ? EXPR_DOMAIN : real(out, asin(x) * kDegrees);
    case EXPR_ACOS: return x < -1 || x > 1 ? EXPR_DOMAIN : real(out, acos(x) * kDegrees);
    case EXPR_ATAN: return real(out, atan(x) * kDegrees);
    case EXPR_ATAN2: {
      const double y = a[0].value.real, w = a[1].value.real;
      // The origin has no direction, so it gets the fixed angle 0.
      if (fabs(y) <= kNear && fabs(w) <= kNear) return real(out, 0);
      return real(out, atan2(y, w) * 180 / kPi);
    }
    case EXPR_SINH: return fabs(x) > kLogLimit ? EXPR_DOMAIN : real(out, sinh(x));
    case EXPR_COSH: return fabs(x) > kLogLimit ? EXPR_DOMAIN : real(out, cosh(x));
    case EXPR_TANH: return fabs(x) > kLogLimit ? EXPR_DOMAIN : real(out, tanh(x));
    case EXPR_SQRT: return x < 0 ? EXPR_DOMAIN : real(out, sqrt(x));
    case EXPR_LOG: return x <= 0 ? EXPR_DOMAIN : real(out, log10(x));
    case EXPR_LN: return x <= 0 ? EXPR_DOMAIN : real(out, log(x));
    case EXPR_EXP:
      // Also refused where the result would overflow (x above about 709).
      if (fabs(x) > 1 && log(fabs(x)) > kLogLimit) return EXPR_DOMAIN;
      return real(out, exp(x));
    case EXPR_ABS: return real(out, fabs(x));
    // The second operand must be smaller by more than kNear to be chosen; otherwise the first is
    // returned as it is.
    case EXPR_MIN: return real(out, x - a[1].value.real > kNear ? a[1].value.real : x);
    case EXPR_MAX: return real(out, a[1].value.real - x > kNear ? a[1].value.real : x);
    case EXPR_ITOS: return integer_text(x, out);
    default: return EXPR_SYNTAX;
  }
}

int32_t compute(int32_t code, const expr_value* a, expr_value* out) {
  switch (code) {
    case EXPR_ADD:
    case EXPR_SUB:
    case EXPR_MUL:
    case EXPR_DIV:
    case EXPR_POW: return arithmetic(code, a[0], a[1], out);
    case EXPR_LT:
    case EXPR_GT:
    case EXPR_LE:
    case EXPR_GE:
    case EXPR_EQ:
    case EXPR_NE: return compare(code, a[0], a[1], out);
    case EXPR_AND:
    case EXPR_OR: return logic(code, a[0], a[1], out);
    case EXPR_NEG:
      // Negation takes reals only; an integer operand is a domain error.
      if (a[0].kind != EXPR_REAL) return EXPR_DOMAIN;
      return a[0].unknown ? unknown(out, EXPR_REAL) : real(out, -a[0].value.real);
    case EXPR_NOT:
      if (a[0].kind != EXPR_BOOLEAN) return EXPR_DOMAIN;
      return a[0].unknown ? unknown(out, EXPR_BOOLEAN) : boolean(out, a[0].value.boolean == 0);
    default: return function(code, a, out);
  }
}

}  // namespace

extern "C" int32_t expr_apply(int32_t code, expr_value** stack) {
  const int32_t operands = operand_count(code);
  if (operands < 0) return EXPR_SYNTAX;
  const int32_t count = xar_count(stack);
  if (count < operands) return EXPR_SYNTAX;
  expr_value out;
  // The zeros matter: the setters for known results do not clear the unknown flag, and
  // integer_text relies on an empty text.
  memset(&out, 0, sizeof out);
  // Points at the deepest operand, so a[0] is the left one: for 7-2 the stack ends in 7, 2, and
  // a[0] is 7.
  const expr_value* args = operands > 0 ? *stack + (count - operands) : nullptr;
  const int32_t status = compute(code, args, &out);
  // A failure leaves the operands on the stack. The result is built apart from it because args
  // points into the stack, so the operands may go only after compute is done.
  if (status != EXPR_OK) return status;
  out.code = EXPR_OPERAND;
  if (operands > 0) xar_shrink(stack, operands);
  return xar_alloc_or_append(stack, 1, sizeof(expr_value), 5, &out) != nullptr ? EXPR_OK : EXPR_SYNTAX;
}
