// The expression evaluator: the values of generated arithmetic against C++
// arithmetic and of the functions against libm, precedence and
// associativity, the limits of names, numbers and strings (errors, never
// overflows), the rewrite of the text, typed results, unknown values, the
// literal tests and the identifier scan.
#include <math.h>
#include <stdio.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_eval.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Widens char by char without decoding, so it suits ASCII text; a UTF-8 letter would come out as
// several wrong units.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// expr_evaluate on a writable copy; NAN when it fails.
double Eval(const std::string& text) {
  // The copy is needed because the evaluator writes into the text it is given.
  std::u16string copy = Wide(text);
  double value = 0;
  // NAN compares unequal to everything, itself included, so a caller that expects a failure has to
  // ask isnan.
  return expr_evaluate(copy.data(), &value) ? value : NAN;
}

// Gives the reason for a failure, which Eval hides behind NAN. The null destination means that the
// value itself is not wanted.
int32_t Status(const std::string& text) {
  std::u16string copy = Wide(text);
  return expr_default_hook(copy.data(), nullptr);
}

// expr_parse's typed result.
expr_value Parse(const std::u16string& text, int32_t* status) {
  std::u16string copy = text;
  // The copy of the text dies on return while callers still read v.value.text, so a string result
  // must not point into the parsed text.
  expr_value v = {};
  *status = expr_parse(copy.data(), &v, 0);
  return v;
}

// -------------------------------------------------------------- the values

struct ValueCase {
  const char* text;
  double value;  // NAN: the evaluation fails
};

TEST(ExprEvaluate, ValuesAndFailures) {
  // Rows worth a second look: "2^3^2" is (2^3)^2 = 64 and not 512, and "-2^2" is -(2^2). "max(2,
  // 2.0000000001)" gives its first argument because the two count as equal, and "(-2)^2.00001"
  // treats the exponent as the whole number 2. Exponents in literals run from -31 to 32.
  const ValueCase cases[] = {
      {"1+2*3", 7},
      {"2^3^2", 64},  // left-associative power
      {"-2^2", -4},
      {"2*-3", -6},
      {"2^-2", 0.25},
      {"--3", 3},
      {"+5", 5},
      {"(1+2)*3", 9},
      {" \t\\ 4 / 8", 0.5},
      {"!3 + 1", -2},  // '!' alone is a unary minus
      {"atan2(1,1)", 45},
      {"sqrt(-1)", NAN},
      {"tan(90)", NAN},
      {"tan(-270)", NAN},
      {"max(2,3)", 3},
      {"min(2, 2.0000000001)", 2},
      {"max(2, 2.0000000001)", 2},
      {"max(2, 2.1)", 2.1},
      {"1e32", 1e32},
      {"1e33", NAN},
      {"1e-31", 1e-31},
      {"1e-32", NAN},
      {"5.", 5},
      {".5", 0.5},
      {"2E+3", 2000},
      {"x+1", NAN},
      {"d1", NAN},
      {"SIN(30)-sin(30)", 0},
      {"2 = 3", NAN},
      {"2 == 2", NAN},  // a boolean
      {"if(1<2, 5, 6)", 5},
      {"if(2<=1, 5, 6)", 6},
      {"if(1, 5, 6)", NAN},    // a condition that is no boolean
      {"\"ab\"+\"cd\"", NAN},  // a string
      {"", NAN},
      {"   ", NAN},
      {"1 2", NAN},
      {"(1+2", NAN},
      {"1+2)", NAN},
      {"2**3", NAN},
      {"*3", NAN},
      {"2+", NAN},
      {"max(2,)", NAN},
      {"sin 30", NAN},
      {"pi", kPi},
      {"2*pi-pi", kPi},
      {"1/0", NAN},
      {"0^0", NAN},
      {"0^-1", 0},
      {"10^-100", 0},  // tends to 0: done
      {"10^100", NAN},
      {"(-8)^(1/3)", NAN},
      {"(-2)^3", -8},
      {"(-2)^2.00001", 4},
      {"sinh(86)", NAN},
      {"exp(709)", exp(709.0)},
      {"exp(710)", NAN},  // overflows
      {"log(0)", NAN},
      {"ln(-1)", NAN},
      {"asin(1.5)", NAN},
      {"abs(-3)", 3},
      {"1+2\n+4", 3},  // a line feed ends the text
      {"if(true & ~false, 1, 2)", 1},
      {"if(1<2 | 2<1, 1, 2)", 1},
      {"if(1.0000000001 == 1, 1, 2)", 1},
      {"if(1.0000000001 < 1.0000000002, 1, 2)", 2},
      {"if(\"a\" == \"a\", 1, 2)", 1},
      {"if(\"a\" <> \"b\", 1, 2)", 1},
      {"if(\"a\" < \"b\", 1, 2)", NAN},
      {"if(2 => 2 & 2 =< 2 & 1 ~= 2 & 1 != 2, 1, 2)", 1},
  };
  for (const ValueCase& c : cases) {
    const double got = Eval(c.text);
    // The expected failures are split off first, since EXPECT_NEAR cannot match NAN with NAN. The
    // tolerance for the rest has a relative and an absolute part: 2.001e-9 for an expected 2000,
    // and 1e-12 for an expected 0. That is fine enough to tell 2 from 2.0000000001.
    if (isnan(c.value))
      EXPECT_TRUE(isnan(got)) << c.text << " gave " << got;
    else
      EXPECT_NEAR(got, c.value, fabs(c.value) * 1e-12 + 1e-12) << c.text;
  }
}

TEST(ExprEvaluate, StatusesAndEntries) {
  EXPECT_EQ(Status("1+1"), EXPR_OK);
  EXPECT_EQ(Status("x"), EXPR_SYNTAX);
  EXPECT_EQ(Status("2==2"), EXPR_SYNTAX) << "a result that is no number";
  // A domain error means that the text parsed but an operation refused its operands; a syntax
  // error also covers unknown names and results of the wrong kind.
  EXPECT_EQ(Status("sqrt(-1)"), EXPR_DOMAIN);
  EXPECT_EQ(Status("\"a\"+1"), EXPR_DOMAIN);
  EXPECT_EQ(expr_default_hook(nullptr, nullptr), EXPR_SYNTAX);
  // One buffer serves several calls here. That works because the text has no unary minus or '!'
  // for the evaluator to rewrite.
  std::u16string text = u"6*7";
  EXPECT_EQ(expr_check(text.data()), 1);
  EXPECT_EQ(expr_evaluation_hook, expr_default_hook) << "set by the first call";
  double value = 0;
  // A null destination is allowed and still reports whether the text evaluates.
  EXPECT_EQ(expr_evaluate(text.data(), nullptr), 1);
  EXPECT_EQ(expr_evaluate(text.data(), &value), 1);
  EXPECT_EQ(value, 42);
  text = u"6*";
  // Neither the earlier result 42 nor a cleared 0 equals -1, so any write to the destination would
  // show.
  value = -1;
  EXPECT_EQ(expr_evaluate(text.data(), &value), 0);
  EXPECT_EQ(value, -1) << "left alone on failure";
}

// Random expressions of numbers, + - * / ^, unary minus and parentheses,
// written out and evaluated by C++ with the same precedence.
struct Generated {
  std::string text;
  // Means something only while divides_by_zero is false; after a division by zero it may be
  // infinite or NAN.
  double value;
  // Set by the division itself and passed up through every expression that contains it.
  bool divides_by_zero;
};

// Builds the text and its value together, from two smaller expressions. Depth limits the
// recursion, so a depth of 5 gives at most 32 numbers, and one call in four stops early to vary
// the shapes.
Generated Expression(std::mt19937& rng, int depth) {
  if (depth == 0 || rng() % 4 == 0) {
    // Numbers run from 1 to 9, so a zero divisor can arise only from a computed part such as (3 -
    // 3).
    const int n = 1 + (int)(rng() % 9);
    return {std::to_string(n), (double)n, false};
  }
  // The first declarator is complete before the second begins, so the draws from rng keep a fixed
  // order. As two arguments of one call their order would be open.
  Generated a = Expression(rng, depth - 1), b = Expression(rng, depth - 1);
  const bool zero = a.divides_by_zero || b.divides_by_zero;
  switch (rng() % 6) {
    // Sums and differences carry their own parentheses, so the product cases can join texts
    // without adding any.
    case 0: return {"(" + a.text + "+" + b.text + ")", a.value + b.value, zero};
    case 1: return {"(" + a.text + " - " + b.text + ")", a.value - b.value, zero};
    // Written without parentheses, so a product on the right is regrouped: a*(x*y) is evaluated as
    // (a*x)*y. The value is the same but for rounding, which is why the comparison has a
    // tolerance.
    case 2: return {a.text + "*" + b.text, a.value * b.value, zero};
    // The divisor needs its parentheses: 8/(2*2) is 2, while 8/2*2 would be 8.
    case 3: return {"(" + a.text + ")/(" + b.text + ")", a.value / b.value, zero || b.value == 0};
    // Here b is left out of the text, so its division by zero must not count either.
    case 4: return {"-(" + a.text + ")", -a.value, a.divides_by_zero};
    default: return {a.text + "*-" + b.text, a.value * -b.value, zero};
  }
}

TEST(ExprEvaluate, GeneratedArithmeticAgreesWithCpp) {
  // The fixed seed gives the same expressions in every run, so a failure can be repeated.
  std::mt19937 rng(140);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const Generated g = Expression(rng, 5);
    if (g.divides_by_zero) {
      // The evaluator must refuse a zero divisor wherever it is nested, where C++ would carry an
      // infinity or NAN onwards.
      EXPECT_EQ(Status(g.text), EXPR_DOMAIN) << g.text;
      continue;
    }
    const double got = Eval(g.text);
    ASSERT_FALSE(isnan(got)) << g.text;
    // The tolerance is purely relative, so an expected 0 must be met exactly.
    ASSERT_NEAR(got, g.value, fabs(g.value) * 1e-12) << g.text;
    ++compared;
  }
  // Keeps the test from passing with little compared, should a change to the generator make most
  // expressions divide by zero.
  EXPECT_GT(compared, 2000);
}

TEST(ExprEvaluate, PrecedenceAgainstCpp) {
  // Left to right within a row; the comparisons below the arithmetic.
  EXPECT_EQ(Eval("8-3-2"), 8 - 3 - 2);
  // The integer division in C++ leaves no remainder here, so both sides are 8; grouping from the
  // right would give 32.
  EXPECT_EQ(Eval("64/4/2"), 64 / 4 / 2);
  EXPECT_EQ(Eval("2+3*4^2"), 2 + 3 * pow(4, 2));
  EXPECT_EQ(Eval("-3*2+1"), -3 * 2 + 1);
  // The minus takes just the 1, giving 0.5 * 4 = 2. If it took the product, the result would be
  // 2^-4.
  EXPECT_EQ(Eval("2^-1*4"), pow(2, -1) * 4);
  // '&' must bind more loosely than both comparisons, so that it joins two booleans.
  EXPECT_EQ(Eval("if(1+1<3 & 2*2 == 4, 1, 0)"), 1);
}

// The functions against libm over a range of arguments, angles in degrees.
TEST(ExprEvaluate, FunctionsAgainstLibm) {
  struct Function {
    const char* name;
    // A plain function pointer, which a lambda without captures converts to. Its type also picks
    // the double overload of sinh, exp and the like.
    double (*peer)(double);
    // The ranges stay where the evaluator answers: tan keeps away from 90 degrees, sinh below 86,
    // exp below its overflow, and the logarithms above 0.
    double low, high;
  };
  const Function functions[] = {
      {"sin", [](double x) { return sin(x * kPi / 180); }, -720, 720},
      {"cos", [](double x) { return cos(x * kPi / 180); }, -720, 720},
      {"tan", [](double x) { return tan(x * kPi / 180); }, -80, 80},
      {"asin", [](double x) { return asin(x) * 180 / kPi; }, -1, 1},
      {"acos", [](double x) { return acos(x) * 180 / kPi; }, -1, 1},
      {"atan", [](double x) { return atan(x) * 180 / kPi; }, -1e3, 1e3},
      {"sinh", sinh, -85, 85},
      {"cosh", cosh, -85, 85},
      {"tanh", tanh, -85, 85},
      {"sqrt", sqrt, 0, 1e6},
      {"log", log10, 1e-6, 1e6},
      {"ln", log, 1e-6, 1e6},
      {"exp", exp, -700, 700},
      {"abs", fabs, -1e6, 1e6},
  };
  for (const Function& f : functions)
    for (int i = 0; i <= 40; ++i) {
      // 41 evenly spaced points, with both ends of the range included.
      const double x = f.low + (f.high - f.low) * i / 40;
      char text[96];
      snprintf(text, sizeof text, "%s(%.17g)", f.name, x);
      // Literals keep to exponents of two digits.
      if (strchr(text, 'e') != nullptr) snprintf(text, sizeof text, "%s(%.6f)", f.name, x);
      // The argument is read back from the text, so libm gets the number the evaluator sees and
      // not x, which the six-decimal form may have rounded. The search for 'e' also matches the
      // name "exp", so that function is tested with the six-decimal form throughout.
      double arg = 0;
      sscanf(strchr(text, '(') + 1, "%lf", &arg);
      const double want = f.peer(arg);
      // The absolute part matters for tiny results: exp(-700) is far below 1e-13, so a relative
      // bound alone would ask for nearly exact agreement.
      EXPECT_NEAR(Eval(text), want, fabs(want) * 1e-13 + 1e-13) << text;
    }
  // The signs of y and x cover all four quadrants, and y = 0 adds both directions of the x axis:
  // 180 degrees for x = -2 and 0 for x = 1.
  for (const double y : {-3.0, -1.0, 0.0, 0.5, 2.0})
    for (const double x : {-2.0, -1e-3, 1.0, 7.0}) {
      const std::string text = "atan2(" + std::to_string(y) + "," + std::to_string(x) + ")";
      EXPECT_NEAR(Eval(text), atan2(y, x) * 180 / kPi, 1e-12) << text;
    }
  // By its signs this point lies at 135 degrees; the evaluator takes two arguments this close to 0
  // as the origin and answers 0.
  EXPECT_EQ(Eval("atan2(0.0000000001, -0.0000000001)"), 0) << "both near 0";
}

// The parser and the run keep their state on the stack and in their own
// lists: threads evaluate side by side.
TEST(ExprEvaluate, ThreadsEvaluateSideBySide) {
  // The port starts on its first use; in the module the load-time set-up
  // has started it before any thread of the host calls in.
  btk_port_table.init();
  std::vector<std::thread> threads;
  // One counter for each thread, and each thread writes just its own element, so no lock is
  // needed. The counters are read after the joins.
  std::vector<int> wrong(4, 0);
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([k, &wrong] {
      for (int i = 0; i < 300; ++i) {
        // With k = 2 and i = 3 the text is "2.25e1*3+sqrt(16)", which is 71.5. The values are sums
        // of halves that a double holds exactly, so the comparison needs no tolerance.
        const std::string text = std::to_string(k) + ".25e1*" + std::to_string(i) + "+sqrt(16)";
        if (Eval(text) != (k + 0.25) * 10 * i + 4) ++wrong[k];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// ---------------------------------------------------------------- the limits

TEST(ExprEvaluate, LimitsGiveSyntaxErrorsNotOverflows) {
  // A name of 31 units is within the length limit and fails because it is unknown; the next line
  // goes over the limit itself.
  EXPECT_EQ(Status("sin(1)+" + std::string(31, 'a')), EXPR_SYNTAX);
  EXPECT_EQ(Status("pi+" + std::string(5000, 'a')), EXPR_SYNTAX) << "a name over 31 units";
  EXPECT_EQ(Status(std::string(498, '0') + "7"), EXPR_OK) << "499 units";
  // The leading zeros use up the length limit but do not change the value.
  EXPECT_EQ(Eval(std::string(498, '0') + "7"), 7);
  EXPECT_EQ(Status(std::string(499, '0') + "7"), EXPR_SYNTAX) << "500 units";
  EXPECT_EQ(Status(std::string(100000, '1')), EXPR_SYNTAX);
  EXPECT_EQ(Status(std::string(400, '9')), EXPR_SYNTAX) << "beyond what the scanner reads whole";
  // 1e200 fits a double and its 201 units are within the length limit, yet it is refused, while
  // 1e100 below is accepted. Size is therefore limited apart from length.
  EXPECT_EQ(Status("1" + std::string(200, '0')), EXPR_SYNTAX);
  EXPECT_EQ(Eval("1" + std::string(100, '0')), 1e100);
  // The value of the exponent counts, not its number of digits: this one is 5. The next two are
  // out of range and must be refused without wrapping round to a small number.
  EXPECT_EQ(Status("1e00000000000000000000000000005"), EXPR_OK) << "leading zeros";
  EXPECT_EQ(Status("1e99999999999999999999999999999"), EXPR_SYNTAX);
  EXPECT_EQ(Status("1e-99999999999999999999999999999"), EXPR_SYNTAX);
  int32_t status = 0;
  const std::u16string eighty(80, u'x');
  // The two quotes are not part of the 80 units that a string may have.
  expr_value v = Parse(u"\"" + eighty + u"\"", &status);
  EXPECT_EQ(status, EXPR_OK);
  EXPECT_EQ(v.kind, EXPR_STRING);
  EXPECT_EQ(std::u16string(v.value.text), eighty);
  Parse(u"\"" + eighty + u"y\"", &status);
  EXPECT_EQ(status, EXPR_SYNTAX) << "81 units";
  Parse(u"\"" + std::u16string(100000, u'y') + u"\"", &status);
  EXPECT_EQ(status, EXPR_SYNTAX);
  Parse(u"\"open", &status);
  EXPECT_EQ(status, EXPR_SYNTAX);
  // A line feed ends the text, so this string has no closing quote.
  Parse(u"\"a\nb\"", &status);
  EXPECT_EQ(status, EXPR_SYNTAX);
  // Concatenation is cut at 80 units with a domain error.
  Parse(u"\"" + std::u16string(50, u'a') + u"\"+\"" + std::u16string(31, u'b') + u"\"", &status);
  EXPECT_EQ(status, EXPR_DOMAIN);
  // 50 + 30 is exactly 80 and fits. One unit more is a domain error here, whereas a literal that
  // is too long is a syntax error.
  v = Parse(u"\"" + std::u16string(50, u'a') + u"\"+\"" + std::u16string(30, u'b') + u"\"", &status);
  EXPECT_EQ(status, EXPR_OK);
  EXPECT_EQ(std::u16string(v.value.text), std::u16string(50, u'a') + std::u16string(30, u'b'));
}

TEST(ExprEvaluate, IntegerToStringWithoutOverflow) {
  // Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3". A value that rounds to 0
  // gives an empty string, not "0". The larger rows go beyond 32 bits, so the digits cannot come
  // from an int32_t.
  struct {
    const char* text;
    const char16_t* want;
  } cases[] = {
      {"itos(2.5)", u"3"},
      {"itos(-2.5)", u"-3"},
      {"itos(-0.6)", u"-1"},
      {"itos(0.4)", u""},
      {"itos(-0.4)", u""},
      {"itos(0)", u""},
      {"itos(3000000000)", u"3000000000"},
      {"itos(-2147483648.4)", u"-2147483648"},
      {"itos(1e20)", u"100000000000000000000"},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    expr_value v = Parse(Wide(c.text), &status);
    // Stops at a failed parse, since the result would then hold no string to compare.
    ASSERT_EQ(status, EXPR_OK) << c.text;
    EXPECT_EQ(v.kind, EXPR_STRING);
    EXPECT_EQ(std::u16string(v.value.text), c.want) << c.text;
  }
  int32_t status = 0;
  // The large values are built as products because the exponent of a literal ends at 32.
  expr_value v = Parse(u"itos(1e32*1e32*1e16)", &status);  // 1e80: 81 digits
  EXPECT_EQ(status, EXPR_DOMAIN);
  v = Parse(u"itos(1e32*1e32*1e15)", &status);  // 80 digits
  EXPECT_EQ(status, EXPR_OK);
  // Checks the length alone: 1e79 has no exact double, so its later digits are not those of the
  // power of ten.
  EXPECT_EQ(std::u16string(v.value.text).size(), 80u);
  EXPECT_EQ(Status("itos(\"a\")"), EXPR_DOMAIN);
}

TEST(ExprParse, TypedResults) {
  int32_t status = 0;
  // The same text makes expr_evaluate fail, as that entry takes numbers only; expr_parse hands the
  // boolean over with its kind.
  expr_value v = Parse(u"2 == 2", &status);
  EXPECT_EQ(status, EXPR_OK);
  EXPECT_EQ(v.kind, EXPR_BOOLEAN);
  EXPECT_EQ(v.value.boolean, 1);
  v = Parse(u"\"ab\"+\"cd\"", &status);
  EXPECT_EQ(v.kind, EXPR_STRING);
  EXPECT_EQ(std::u16string(v.value.text), u"abcd");
  v = Parse(u"if(false, \"x\", \"y\")", &status);
  EXPECT_EQ(std::u16string(v.value.text), u"y");
  // A unit outside ASCII passes through unchanged and joins with the digits from itos.
  v = Parse(u"\"\u00E9\" + itos(-7)", &status);
  EXPECT_EQ(std::u16string(v.value.text), u"\u00E9-7");
  EXPECT_EQ(expr_parse(nullptr, &v, 0), EXPR_SYNTAX);
}

// The text is written into: a unary minus is marked while the operator in
// front of it is pushed and read back as '-'; a '!' typed as a unary minus
// stays '-'.
TEST(ExprParse, RewritesTheText) {
  // The value is -6 + 1 = -5. Comparing the text afterwards shows that the marks set during
  // parsing were turned back into '-'.
  std::u16string text = u"2*-3 - -(1)";
  double value = 0;
  EXPECT_EQ(expr_evaluate(text.data(), &value), 1);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(text, u"2*-3 - -(1)");
  // Both '!' stay rewritten as '-', so a caller that needs the original text has to keep a copy.
  text = u"!3*!2";
  EXPECT_EQ(expr_evaluate(text.data(), &value), 1);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(text, u"-3*-2");
  // After a comma a minus is unary, as it is after an operator or an opening parenthesis.
  text = u"max(1,-2)";
  EXPECT_EQ(expr_evaluate(text.data(), &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(text, u"max(1,-2)");
}

TEST(ExprParse, ShouldPop) {
  struct {
    // 1 means that the operator on top of the stack runs before the incoming one is pushed. POW
    // over POW gives 1, which makes powers group from the left; NEG under POW gives 0, so "-2^2"
    // is -4. LT and EQ differ in the two orders because '<' binds tighter than '=='.
    int32_t top, incoming, want;
  } cases[] = {
      {EXPR_OPEN, EXPR_ADD, 0}, {EXPR_ADD, EXPR_OPEN, 0}, {EXPR_NEG, EXPR_POW, 0}, {EXPR_POW, EXPR_POW, 1},
      {EXPR_MUL, EXPR_ADD, 1},  {EXPR_ADD, EXPR_MUL, 0},  {EXPR_ADD, EXPR_SUB, 1}, {EXPR_NEG, EXPR_NEG, 0},
      {EXPR_NOT, EXPR_AND, 1},  {EXPR_SIN, EXPR_NEG, 1},  {EXPR_SIN, EXPR_COS, 0}, {EXPR_NEG, EXPR_SIN, 0},
      {EXPR_LT, EXPR_EQ, 1},    {EXPR_EQ, EXPR_LT, 0},    {EXPR_AND, EXPR_OR, 1},  {EXPR_MUL, EXPR_POW, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(expr_should_pop(c.top, c.incoming), c.want) << c.top << " " << c.incoming;
}

// ------------------------------------------------------------ unknown values

// A token list made by hand, as a caller with values of its own makes one.
class TokenList {
 public:
  // The list owns its records, so they are freed before the array that points to them. A temporary
  // list lives to the end of its statement, which keeps the tokens valid during Run but not for
  // later reads of the result.
  ~TokenList() {
    for (int32_t i = 0; i < xar_count(&tokens_); ++i) memmgr_freemem(tokens_[i]);
    xar_free(&tokens_);
  }
  // Appends an operand. The kind decides which member of the value is filled: integers and tags
  // both go through the cast, which is exact even for INT32_MIN and INT32_MAX.
  TokenList& Value(int32_t kind, double real, bool unknown = false) {
    expr_value v = {};
    v.kind = kind;
    v.unknown = unknown;
    if (kind == EXPR_REAL)
      v.value.real = real;
    else if (kind == EXPR_BOOLEAN)
      v.value.boolean = real != 0;
    else
      v.value.integer = (int32_t)real;
    // Marks the record as a value; Op stores an operator's code in the same field.
    v.code = EXPR_OPERAND;
    return Add(v);
  }
  // Tokens go in postfix order, operands before their operator: 1 + 2 is Value, Value,
  // Op(EXPR_ADD). For EXPR_IF the condition comes first, then the two branches.
  TokenList& Op(int32_t code) {
    expr_value v = {};
    v.code = code;
    return Add(v);
  }
  int32_t Run(expr_value* result) { return expr_run(tokens_, result); }

 private:
  TokenList& Add(const expr_value& v) {
    auto* record = static_cast<expr_value*>(memmgr_getmem(sizeof v));
    *record = v;
    // The array holds pointers, so the element size is that of the pointer and the address of the
    // pointer is passed, not the record.
    xar_alloc_or_append(&tokens_, 1, sizeof record, 5, &record);
    return *this;
  }
  expr_value** tokens_ = nullptr;
};

TEST(ExprRun, UnknownValuesAndOtherKinds) {
  // Every run below writes to this one result, so each check refers to the run just above it.
  expr_value r = {};
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 0, true).Value(EXPR_REAL, 1).Op(EXPR_ADD).Run(&r), EXPR_OK);
  EXPECT_EQ(r.kind, EXPR_REAL);
  EXPECT_EQ(r.unknown, 1);
  // '&' with a known false, '|' with a known true, decide.
  EXPECT_EQ(TokenList().Value(EXPR_BOOLEAN, 0, true).Value(EXPR_BOOLEAN, 0).Op(EXPR_AND).Run(&r), EXPR_OK);
  EXPECT_EQ(r.unknown, 0);
  EXPECT_EQ(r.value.boolean, 0);
  EXPECT_EQ(TokenList().Value(EXPR_BOOLEAN, 1).Value(EXPR_BOOLEAN, 0, true).Op(EXPR_OR).Run(&r), EXPR_OK);
  EXPECT_EQ(r.unknown, 0);
  EXPECT_EQ(r.value.boolean, 1);
  EXPECT_EQ(TokenList().Value(EXPR_BOOLEAN, 1).Value(EXPR_BOOLEAN, 0, true).Op(EXPR_AND).Run(&r), EXPR_OK);
  // A known true does not settle '&', so the result stays unknown; a known false on the right did
  // settle it above.
  EXPECT_EQ(r.unknown, 1);
  EXPECT_EQ(TokenList().Value(EXPR_BOOLEAN, 0, true).Value(EXPR_REAL, 1).Value(EXPR_REAL, 2).Op(EXPR_IF).Run(&r),
            EXPR_OK);
  // With an unknown condition the kind still comes from the branches, but which value applies is
  // not known.
  EXPECT_EQ(r.kind, EXPR_REAL);
  EXPECT_EQ(r.unknown, 1);
  // An unknown value keeps its kind's rules: a string is still no number.
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 0, true).Value(EXPR_BOOLEAN, 1).Op(EXPR_ADD).Run(&r), EXPR_DOMAIN);
  // Integers stay integers; a result beyond 32 bits is a domain error.
  EXPECT_EQ(TokenList().Value(EXPR_INTEGER, 7).Value(EXPR_INTEGER, 2).Op(EXPR_DIV).Run(&r), EXPR_OK);
  EXPECT_EQ(r.kind, EXPR_INTEGER);
  // 7 / 2 drops its fraction, because both operands are integers.
  EXPECT_EQ(r.value.integer, 3);
  EXPECT_EQ(TokenList().Value(EXPR_INTEGER, INT32_MAX).Value(EXPR_INTEGER, 1).Op(EXPR_ADD).Run(&r), EXPR_DOMAIN);
  // The quotient would be 2147483648, one more than INT32_MAX. Plain C++ division is undefined for
  // this pair, so it has to be caught before dividing.
  EXPECT_EQ(TokenList().Value(EXPR_INTEGER, INT32_MIN).Value(EXPR_INTEGER, -1).Op(EXPR_DIV).Run(&r), EXPR_DOMAIN);
  EXPECT_EQ(TokenList().Value(EXPR_INTEGER, 1).Value(EXPR_INTEGER, 0).Op(EXPR_DIV).Run(&r), EXPR_DOMAIN);
  // One real operand is enough to make the result real, even though 2 * 0.5 is a whole number.
  EXPECT_EQ(TokenList().Value(EXPR_INTEGER, 2).Value(EXPR_REAL, 0.5).Op(EXPR_MUL).Run(&r), EXPR_OK);
  EXPECT_EQ(r.kind, EXPR_REAL);
  EXPECT_EQ(r.value.real, 1);
  // The tag kind compares with == and != only.
  EXPECT_EQ(TokenList().Value(EXPR_TAG, 4).Value(EXPR_TAG, 4).Op(EXPR_EQ).Run(&r), EXPR_OK);
  EXPECT_EQ(r.value.boolean, 1);
  EXPECT_EQ(TokenList().Value(EXPR_TAG, 4).Value(EXPR_TAG, 4).Op(EXPR_LT).Run(&r), EXPR_DOMAIN);
  // A list that is cut short, or leaves two values, is a syntax error.
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 1).Op(EXPR_ADD).Run(&r), EXPR_SYNTAX);
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 1).Value(EXPR_REAL, 1).Op(EXPR_END).Run(&r), EXPR_SYNTAX);
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 1).Op(EXPR_OPEN).Run(&r), EXPR_SYNTAX);
  // The value after the end token would otherwise leave two values, which is the syntax error
  // checked above.
  EXPECT_EQ(TokenList().Value(EXPR_REAL, 1).Op(EXPR_END).Value(EXPR_REAL, 2).Run(&r), EXPR_OK);
  EXPECT_EQ(r.value.real, 1) << "nothing after the end token runs";
  EXPECT_EQ(expr_run(nullptr, &r), EXPR_SYNTAX);
}

// ------------------------------------------------------------ literal tests

TEST(ExprLiterals, IntegerAndReal) {
  struct {
    const char16_t* text;
    // Each text accepted as an integer is accepted as a real too. The reverse fails for a point or
    // an exponent. "5." is no literal here although the evaluator reads it as 5, and the exponent
    // may go up to 38, leading zeros not counted.
    int32_t integer, real;
  } cases[] = {
      {u"42", 1, 1},    {u"  -7 ", 1, 1},  {u"+0", 1, 1},    {u"", 0, 0},      {u"-", 0, 0},    {u"4 2", 0, 0},
      {u"1.5", 0, 1},   {u".5", 0, 1},     {u"5.", 0, 0},    {u"-.5e3", 0, 1}, {u"1e38", 0, 1}, {u"1E-38", 0, 1},
      {u"1e39", 0, 0},  {u"1e0038", 0, 1}, {u"1e", 0, 0},    {u"1e+", 0, 0},   {u"e5", 0, 0},   {u"1e380", 0, 0},
      {u"\t3\n", 1, 1}, {u"0x10", 0, 0},   {u"1.5.2", 0, 0}, {u"12a", 0, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(expr_is_integer_literal(cases[i].text), cases[i].integer) << "case " << i;
    EXPECT_EQ(expr_is_real_literal(cases[i].text), cases[i].real) << "case " << i;
  }
  EXPECT_EQ(expr_is_integer_literal(nullptr), 0);
  EXPECT_EQ(expr_is_real_literal(nullptr), 0);
}

TEST(ExprLiterals, ToleranceEqual) {
  // Near 0 the bound is absolute and lies between 1e-31 and 1e-29; the third check swaps the
  // sides.
  EXPECT_EQ(expr_tolerance_equal(0, 1e-31), 1);
  EXPECT_EQ(expr_tolerance_equal(0, 1e-29), 0);
  EXPECT_EQ(expr_tolerance_equal(1e-29, 0), 0);
  // Away from 0 the bound is relative, between 1e-13 and 1e-11. The last check differs by 1e-3,
  // but that is 1e-13 of 1e10, so the two count as equal.
  EXPECT_EQ(expr_tolerance_equal(1, 1 + 1e-13), 1);
  EXPECT_EQ(expr_tolerance_equal(1, 1 + 1e-11), 0);
  EXPECT_EQ(expr_tolerance_equal(-1e10, -1e10 - 1e-3), 1);
}

TEST(ExprLiterals, ScanIdentifier) {
  struct {
    const char16_t* text;
    // The size counts the terminator, so "abcde" fits in 6. Mode 1 keeps a leading '$' as part of
    // the name. With quote set, quoted text is skipped; without it, the scan looks for names
    // inside the quotes.
    int32_t size, mode, quote;
    // 0 is a name that fits, 4 means no name was found, and 109 means the name was cut to the
    // size.
    int32_t want;
    const char16_t* name;  // what the destination holds
    int32_t start, end;    // offsets of the identifier in the text
  } cases[] = {
      {u"  abc+1", 32, 0, 0, 0, u"abc", 2, 5},
      {u"12ab x_1:y", 32, 0, 0, 0, u"x_1:y", 5, 10},  // letters after a digit belong to a number
      {u"1.5e3*q", 32, 0, 0, 0, u"q", 6, 7},
      {u"$v _w", 32, 0, 0, 0, u"v", 1, 2},
      {u"$v _w", 32, 1, 0, 0, u"$v", 0, 2},
      {u"\u00E9t\u00E9 ", 32, 0, 0, 0, u"\u00E9t\u00E9", 0, 3},
      {u"\"ab\" cd", 32, 0, 1, 0, u"cd", 5, 7},
      {u"\"ab\" cd", 32, 0, 0, 0, u"ab", 1, 3},
      {u"\"open", 32, 0, 1, 4, nullptr, 0, 0},
      {u"1 + /* x", 32, 0, 0, 4, nullptr, 0, 0},
      {u"", 32, 0, 0, 4, nullptr, 0, 0},
      {u"abcdef", 6, 0, 0, 109, u"abcde", 0, 6},
      {u"abcde", 6, 0, 0, 0, u"abcde", 0, 5},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    char16_t name[32] = u"?";
    const char16_t* start = nullptr;
    const char16_t* end = nullptr;
    EXPECT_EQ(expr_scan_identifier(c.text, name, &end, c.size, c.mode, c.quote, &start), c.want) << "case " << i;
    // Without a name there is nothing to compare, so the outputs are left unchecked.
    if (c.name == nullptr) continue;
    EXPECT_EQ(std::u16string(name), c.name) << "case " << i;
    EXPECT_EQ(start, c.text + c.start) << "case " << i;
    // The end is one past the whole identifier even when the stored name was cut: "abcdef" with
    // size 6 stores five letters but ends at offset 6.
    EXPECT_EQ(end, c.text + c.end) << "case " << i;
  }
  char16_t one[1] = {u'?'};
  // A size of 1 has room for the terminator alone, so the name comes back empty and is reported as
  // cut. The null pointers show that a caller may leave out start and end.
  EXPECT_EQ(expr_scan_identifier(u"abc", one, nullptr, 1, 0, 0, nullptr), 109);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(expr_scan_identifier(u"abc", one, nullptr, 0, 0, 0, nullptr), 109) << "nothing written";
  EXPECT_EQ(expr_scan_identifier(nullptr, one, nullptr, 8, 0, 0, nullptr), 4);
  EXPECT_EQ(expr_is_letter(u'a'), 1);
  EXPECT_EQ(expr_is_letter(u'\u65E5'), 1);
  EXPECT_EQ(expr_is_letter(u'1'), 0);
  // An underscore may stand inside an identifier, as in "x_1:y", without being a letter.
  EXPECT_EQ(expr_is_letter(u'_'), 0);
}

}  // namespace
