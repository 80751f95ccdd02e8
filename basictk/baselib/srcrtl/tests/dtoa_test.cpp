// Digit generation checked against independent peers: glibc's printf
// ("%.*e", "%.*f": correctly rounded, ties to even) and std::to_chars, over
// generated values. The big-number helpers are checked against 128-bit
// arithmetic and the table of powers of five against a decimal literal.
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkbignum.h"
#include "basictk/baselib/srcrtl/btkdtoa.h"
#include "basictk/baselib/srcrtl/btkdtoa_internal.h"

namespace {

typedef unsigned __int128 u128;

// ---------------------------------------------------------------- helpers

struct Digits {
  std::string text;
  int32_t k;
  int32_t negative;
  ptrdiff_t offset;  // of the first digit in the buffer
};

Digits Generate(double value, int32_t count, char mode) {
  char buffer[BTK_DTOA_BUFFER_SIZE];
  memset(buffer, 'x', sizeof buffer);
  char* first = nullptr;
  int32_t negative = -1;
  int32_t k = btk_dtoa_digits(buffer, &first, value, count, &negative, mode);
  EXPECT_TRUE(first >= buffer && first < buffer + sizeof buffer);
  EXPECT_NE(memchr(first, 0, buffer + sizeof buffer - first), nullptr);
  return {first, k, negative, first - buffer};
}

// The layouts of "%.*e" and "%.*f" built from the digits, the way the printf
// conversions use them: the first digits are taken, K + 1 is the point.
std::string LayoutE(double value, int32_t precision) {
  Digits d = Generate(value, precision + 1, 'e');
  EXPECT_TRUE(d.text.size() == (size_t)precision + 1 || d.text.size() == (size_t)precision + 2) << d.text;
  std::string out = d.negative ? "-" : "";
  out += d.text[0];
  if (precision > 0) out.append(".").append(d.text, 1, precision);
  char exponent[16];
  snprintf(exponent, sizeof exponent, "e%c%02d", d.k < 0 ? '-' : '+', abs(d.k));
  return out + exponent;
}

std::string LayoutF(double value, int32_t precision) {
  Digits d = Generate(value, precision, 'f');
  std::string out = d.negative ? "-" : "";
  if (d.text == "0" || value == 0) {  // rounded to nothing
    out += "0";
    if (precision > 0) out.append(".").append(precision, '0');
    return out;
  }
  int32_t point = d.k + 1;
  int32_t n = precision + point;
  EXPECT_EQ(d.text.size(), (size_t)n) << d.text << " k=" << d.k;
  if (point <= 0) return out.append("0.").append(-point, '0').append(d.text);
  if (point >= n) return out + d.text;
  return out + d.text.substr(0, point) + "." + d.text.substr(point);
}

std::string GlibcWithPrecision(const char* format, int32_t precision, double value) {
  char text[1024];
  snprintf(text, sizeof text, format, precision, value);
  return text;
}

std::string ToChars(std::chars_format format, int32_t precision, double value) {
  char text[1024];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, value, format, precision);
  return std::string(text, r.ptr);
}

struct Request {
  double value;
  int32_t precision;
  char mode;
};

// Compares every request with both peers; returns the number of mismatches
// so a broken generator does not flood the log.
int CompareWithPeers(const std::vector<Request>& requests) {
  int failures = 0;
  for (const Request& r : requests) {
    bool e = r.mode == 'e';
    std::string ours = e ? LayoutE(r.value, r.precision) : LayoutF(r.value, r.precision);
    std::string libc = GlibcWithPrecision(e ? "%.*e" : "%.*f", r.precision, r.value);
    std::string peer = ToChars(e ? std::chars_format::scientific : std::chars_format::fixed, r.precision, r.value);
    EXPECT_EQ(libc, peer) << "peers disagree on " << r.value;
    if (ours != libc) {
      if (++failures <= 10)
        ADD_FAILURE() << "%." << r.precision << r.mode << " of " << GlibcWithPrecision("%.17g", 0, r.value) << ": got "
                      << ours << ", expected " << libc;
    }
  }
  return failures;
}

double Next(double v) { return nextafter(v, INFINITY); }
double Prev(double v) { return nextafter(v, -INFINITY); }

double FromBits(uint64_t bits) {
  double v;
  memcpy(&v, &bits, sizeof v);
  return v;
}

// ------------------------------------------------------- big numbers

btk_bignum FromU128(u128 v) {
  btk_bignum a{};
  a.word[0] = (uint64_t)v;
  a.word[1] = (uint64_t)(v >> 64);
  a.top = a.word[1] != 0 ? 1 : 0;
  return a;
}

u128 ToU128(const btk_bignum& a) {
  EXPECT_LE(a.top, 1);
  return a.word[0] | (a.top == 1 ? (u128)a.word[1] << 64 : 0);
}

// Decimal text by repeated short division by 10^19.
std::string Decimal(btk_bignum a) {
  const uint64_t chunk = UINT64_C(10000000000000000000);
  std::string out;
  for (;;) {
    uint64_t rest = 0;
    for (int32_t i = a.top; i >= 0; i--) {
      u128 cur = ((u128)rest << 64) | a.word[i];
      a.word[i] = (uint64_t)(cur / chunk);
      rest = (uint64_t)(cur % chunk);
    }
    while (a.top > 0 && a.word[a.top] == 0) a.top--;
    char part[24];
    bool last = a.top == 0 && a.word[0] == 0;
    snprintf(part, sizeof part, last ? "%llu" : "%019llu", (unsigned long long)rest);
    out = part + out;
    if (last) return out;
  }
}

TEST(BtkBignum, RecordLayout) {
  EXPECT_EQ(sizeof(btk_bignum), 200u);
  EXPECT_EQ(offsetof(btk_bignum, top), 192u);
}

TEST(BtkBignum, HelpersMatch128BitArithmetic) {
  const u128 max64 = UINT64_MAX;
  struct Case {
    u128 a;
    uint64_t m;
    int32_t shift;
  } cases[] = {
      {0, 7, 0},          {1, 0, 127},
      {5, 5, 63},         {max64, UINT64_MAX, 1},  // the product spills into a second word
      {max64 << 1, 3, 0}, {(u128)1 << 63, 2, 64},
      {12345, 10, 65},    {0x8000000000000001ull, 1, 63},
  };
  for (const Case& c : cases) {  // every result fits in 128 bits
    btk_bignum a = FromU128(c.a), out{};
    ASSERT_EQ(btk_bignum_mul64(&a, c.m, &out), 0);
    EXPECT_EQ(ToU128(out), c.a * c.m) << (uint64_t)c.a << " * " << c.m;
    ASSERT_EQ(btk_bignum_shl(&a, c.shift, &out), 0);
    EXPECT_EQ(ToU128(out), c.a << c.shift) << (uint64_t)c.a << " << " << c.shift;
    btk_bignum in_place = a;  // the result may be the input
    ASSERT_EQ(btk_bignum_shl(&in_place, c.shift, &in_place), 0);
    EXPECT_EQ(ToU128(in_place), c.a << c.shift);
  }
}

TEST(BtkBignum, SubMul10BorrowsCarriesAndDropsTop) {
  struct Case {
    u128 r, t;
  } cases[] = {
      {(u128)1 << 64, 1},                    // borrow across the word; top drops to 0
      {((u128)1 << 64) + 5, (u128)1 << 64},  // leading word cancels
      {(u128)UINT64_MAX, 0},                 // the times ten spills into a new word
      {123456789, 123456789},                // zero
  };
  for (const Case& c : cases) {
    btk_bignum r = FromU128(c.r), t = FromU128(c.t);
    ASSERT_EQ(btk_bignum_sub_mul10(&r, &t), 0);
    EXPECT_EQ(ToU128(r), (c.r - c.t) * 10);
    EXPECT_TRUE(r.top == 0 || r.word[r.top] != 0) << "top not normalised";
  }
}

TEST(BtkBignum, RefusesWhatDoesNotFit) {
  btk_bignum big{};
  big.word[23] = 1;
  big.top = 23;
  btk_bignum out{};
  EXPECT_EQ(btk_bignum_mul64(&big, UINT64_C(1) << 63, &out), 0);  // stays in word 23
  EXPECT_EQ(btk_bignum_mul64(&out, 2, &out), -1);                 // would need word 24
  EXPECT_EQ(btk_bignum_shl(&big, 64, &out), -1);
  EXPECT_EQ(btk_bignum_shl(&big, 63, &out), 0);
  EXPECT_EQ(btk_bignum_shl(&out, 1, &out), -1);
  EXPECT_EQ(btk_bignum_shl(&big, -1, &out), -1);

  btk_bignum small = FromU128(3), larger = FromU128(4);
  EXPECT_EQ(btk_bignum_sub_mul10(&small, &larger), -1);
  btk_bignum bad = FromU128(1);
  bad.top = 24;
  EXPECT_EQ(btk_bignum_mul64(&bad, 1, &out), -1);
  EXPECT_EQ(btk_bignum_sub_mul10(&out, &bad), -1);
}

TEST(BtkPow5Table, HoldsThePowersOfFive) {
  ASSERT_EQ(btk_pow5_table_init(), 0);
  ASSERT_EQ(btk_pow5_table_init(), 0);  // a second call changes nothing
  EXPECT_EQ(btk_pow5_table[0].word[0], 5u);
  EXPECT_EQ(btk_pow5_table[0].top, 0);
  uint64_t low = 1;
  for (int32_t k = 1; k <= BTK_POW5_COUNT; k++) {
    const btk_bignum& p = btk_pow5_table[k - 1];
    low *= 5;  // 5^k mod 2^64
    ASSERT_EQ(p.word[0], low) << k;
    // 5^k has floor(k log2 5) + 1 bits.
    int32_t bits = (int32_t)floor(k * log2(5.0)) + 1;
    ASSERT_EQ(p.top, (bits - 1) / 64) << k;
    ASSERT_NE(p.word[p.top], 0u) << k;
  }
  EXPECT_EQ(btk_pow5_table[324].top, 11);  // 5^325 takes 12 words
  EXPECT_EQ(Decimal(btk_pow5_table[324]),
            "1463023860841311977236202941830836428098444793373182286355361079331369773960624890"
            "4645734679810201979509543095723187561372422929437234160014413341355648527897158579"
            "4224138913409082347481977859349200343785923905670642852783203125");
}

TEST(BtkPow10Table, NearestDoublesAroundTheOrigin) {
  const double* pow10 = btk_pow10_table + BTK_POW10_ORIGIN;
  char text[16];
  for (int32_t k = -308; k <= 308; k++) {
    snprintf(text, sizeof text, "1e%d", -k);
    ASSERT_EQ(pow10[k], strtod(text, nullptr)) << k;
  }
  EXPECT_EQ(btk_pow10_table[BTK_POW10_COUNT - 1], 0.0);
}

int32_t Compare(const btk_bignum& a, const btk_bignum& b) {
  int32_t top = a.top > b.top ? a.top : b.top;
  for (int32_t i = top; i >= 0; i--) {
    uint64_t x = i <= a.top ? a.word[i] : 0, y = i <= b.top ? b.word[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Each entry c of 10^q with L = floor(q log2 10) is the integer part of
// 10^q * 2^(127 - L): c * 2^(L - 127) <= 10^q < (c + 1) * 2^(L - 127), or,
// for q < 0, c * 10^-q <= 2^(127 - L) < (c + 1) * 10^-q.
TEST(BtkPow10Table128, EntriesAreTruncatedPowersOfTen) {
  for (int32_t q = BTK_POW10_128_FIRST; q <= BTK_POW10_128_LAST; q++) {
    const uint64_t* entry = btk_pow10_128_table[q - BTK_POW10_128_FIRST];
    ASSERT_NE(entry[0] >> 63, 0u) << q;
    const u128 c = ((u128)entry[0] << 64) | entry[1];
    const int32_t l = btk_floor_log2_pow10(q);
    ASSERT_EQ(l, (int32_t)floor(q * log2(10.0))) << q;
    btk_bignum power = FromU128(1);
    btk_bignum low = FromU128(c), high = FromU128(c + 1);  // c + 1 stays below 2^128
    for (int32_t i = 0; i < (q < 0 ? -q : q); i++) {
      btk_bignum* scaled = q < 0 ? &low : &power;
      ASSERT_EQ(btk_bignum_mul64(scaled, 10, scaled), 0);
      if (q < 0) {
        ASSERT_EQ(btk_bignum_mul64(&high, 10, &high), 0);
      }
    }
    if (q < 0) {
      ASSERT_EQ(btk_bignum_shl(&power, 127 - l, &power), 0);
    } else if (l >= 127) {
      ASSERT_EQ(btk_bignum_shl(&low, l - 127, &low), 0);
      ASSERT_EQ(btk_bignum_shl(&high, l - 127, &high), 0);
    } else {
      ASSERT_EQ(btk_bignum_shl(&power, 127 - l, &power), 0);
    }
    EXPECT_LE(Compare(low, power), 0) << q;
    EXPECT_LT(Compare(power, high), 0) << q;
  }
}

// ------------------------------------------------ digits: fixed cases

TEST(BtkDtoaDigits, KnownValues) {
  struct Case {
    double value;
    int32_t count;
    char mode;
    const char* digits;
    int32_t k;
  } cases[] = {
      {1.5, 0, 'f', "2", 0},  // ties to even
      {2.5, 0, 'f', "2", 0},
      {0.125, 2, 'f', "12", -1},
      {1e23, 14, 'e', "10000000000000", 23},
      {1e23, 17, 'e', "99999999999999992", 22},
      {0.0, 5, 'e', "000000", 0},
      {9.9999, 3, 'e', "1000", 1},  // carry out of the first digit: one digit more
      {2.675, 2, 'f', "267", 0},    // the double lies below 2.675
      {123.456, 2, 'f', "12346", 2},
      {5e-324, 17, 'e', "49406564584124654", -324},
      {0.001, 2, 'f', "0", -3},  // rounds to nothing
      {0.006, 2, 'f', "1", -2},  // rounds up to the last place
      {-0.0, 2, 'f', "000", 0},
      {DBL_MAX, 17, 'e', "17976931348623157", 308},
  };
  for (const Case& c : cases) {
    Digits d = Generate(c.value, c.count, c.mode);
    EXPECT_EQ(d.text, c.digits) << c.value << " " << c.count << c.mode;
    EXPECT_EQ(d.k, c.k) << c.value << " " << c.count << c.mode;
    EXPECT_EQ(d.negative, signbit(c.value) ? 1 : 0);
  }
  // Digits start at the second element unless a carry or a lone "0"/"1"
  // result puts them at the first.
  EXPECT_EQ(Generate(123.456, 2, 'f').offset, 1);
  EXPECT_EQ(Generate(9.9999, 3, 'e').offset, 0);
  EXPECT_EQ(Generate(-3.0, 2, 'e').negative, 1);
}

// Departure from glibc kept on purpose: a tie at the first place, where no
// digit is left to be even, rounds up ("%.0f" of 0.5 is "1"; glibc gives "0").
TEST(BtkDtoaDigits, HalfToNoDigitsRoundsUp) {
  Digits d = Generate(0.5, 0, 'f');
  EXPECT_EQ(d.text, "1");
  EXPECT_EQ(d.k, 0);
  EXPECT_EQ(LayoutF(-0.5, 0), "-1");
  EXPECT_EQ(GlibcWithPrecision("%.*f", 0, 0.5), "0");
}

// A value just below a tie at the first place must not round up because the
// double product y rounds to exactly 5.
TEST(BtkDtoaDigits, NearTieToNoDigitsIsDecidedExactly) {
  const double below = 0.049999999999999996;  // the double just below 0.05
  EXPECT_EQ(Generate(below, 1, 'f').text, "0");
  EXPECT_EQ(LayoutF(below, 1), GlibcWithPrecision("%.*f", 1, below));
  EXPECT_EQ(LayoutF(0.05, 1), "0.1");  // 0.05 itself lies above the tie
  EXPECT_EQ(LayoutF(Prev(0.5), 0), "0");
  EXPECT_EQ(LayoutF(Next(0.5), 0), "1");
}

// The double fast path's error reaches 2.1 units of 10^(D-16); results
// closer than that to a rounding boundary must come from the exact path.
TEST(BtkDtoaDigits, FastPathLeavesCloseCallsToTheExactPath) {
  EXPECT_EQ(LayoutE(896346.245, 7), GlibcWithPrecision("%.*e", 7, 896346.245));
  EXPECT_EQ(LayoutF(960310.245, 2), GlibcWithPrecision("%.*f", 2, 960310.245));
  EXPECT_EQ(LayoutF(991460.605, 2), GlibcWithPrecision("%.*f", 2, 991460.605));
}

// A value just below a power of ten whose double product rounds up to 10
// makes the first digit one place higher; with no digits left to show it
// must still round to nothing ("%.3f" of the double below 1e-4 is "0.000").
TEST(BtkDtoaDigits, JustBelowAPowerOfTenRoundsToNothing) {
  struct Case {
    double value;
    int32_t decimals;
  } cases[] = {{Prev(1e-4), 3}, {Prev(1e-5), 4}, {Prev(1e-11), 10}, {Prev(1e-17), 16}};
  for (const Case& c : cases) {
    double v = c.value;
    int32_t decimals = c.decimals;
    EXPECT_EQ(Generate(v, decimals, 'f').text, "0") << v;
    EXPECT_EQ(LayoutF(v, decimals), GlibcWithPrecision("%.*f", decimals, v));
  }
}

// Mode 'f' keeps the fraction of values of 1e15 and more: the .5 of
// 1e15 + 0.5 is a digit ("10000000000000005", not "10000000000000000" with
// the fraction cut off), and 1000000000000001.5 rounds to even.
TEST(BtkDtoaDigits, FixedModeKeepsTheFractionOfLargeValues) {
  Digits d = Generate(1e15 + 0.5, 1, 'f');
  EXPECT_EQ(d.text, "10000000000000005");
  EXPECT_EQ(d.k, 15);
  EXPECT_EQ(LayoutF(1000000000000001.5, 0), "1000000000000002");
  EXPECT_EQ(LayoutF(1000000000000001.5, 0), GlibcWithPrecision("%.*f", 0, 1000000000000001.5));
  EXPECT_EQ(LayoutF(4503599627370495.5, 3), GlibcWithPrecision("%.*f", 3, 4503599627370495.5));
}

// Values outside the callers' range still stay inside the buffer and the
// power table: tiny numbers with few digits, and the largest ones.
TEST(BtkDtoaDigits, ExtremeMagnitudesStayInBounds) {
  std::vector<Request> requests;
  for (double v : {5e-324, 1e-320, 2.2250738585072009e-308, 1e-308, DBL_MIN, DBL_MAX, 1e308, 1.1e307, Prev(DBL_MAX)})
    for (int32_t p : {0, 1, 5, 13, 16, 40}) requests.push_back({v, p, 'e'});
  for (int32_t p : {0, 3, 190}) requests.push_back({DBL_MAX, p, 'f'});
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

TEST(BtkDtoaDigits, LimitsAndOddInputs) {
  // More digits than the buffer holds: cut at the limit, rounded there.
  Digits d = Generate(1.0 / 3.0, 2000, 'e');
  EXPECT_EQ(d.text.size(), (size_t)BTK_DTOA_MAX_DIGITS);
  EXPECT_EQ(Generate(0.0, 2000, 'e').text.size(), (size_t)BTK_DTOA_MAX_DIGITS + 1);
  Digits f = Generate(DBL_MAX, 500, 'f');
  EXPECT_EQ(f.text.size(), (size_t)BTK_DTOA_MAX_DIGITS);
  EXPECT_EQ(f.text.substr(0, 17), "17976931348623157");
  // Negative counts give "0" (rounded to nothing) or, for zero, no digits.
  EXPECT_EQ(Generate(123.0, -5, 'f').text, "0");
  EXPECT_EQ(Generate(123.0, INT32_MIN, 'f').text, "0");
  EXPECT_EQ(Generate(0.0, -1, 'e').text, "");
  // Infinity and not-a-number have no digits.
  EXPECT_EQ(Generate(INFINITY, 6, 'e').text, "");
  EXPECT_EQ(Generate(-INFINITY, 6, 'e').negative, 1);
  EXPECT_EQ(Generate(NAN, 6, 'f').text, "");
  // The upper-case mode letters, and null out pointers.
  EXPECT_EQ(Generate(1.25, 1, 'F').text, "12");
  EXPECT_EQ(Generate(1.25, 4, 'E').text, "1250");
  char buffer[BTK_DTOA_BUFFER_SIZE];
  EXPECT_EQ(btk_dtoa_digits(buffer, nullptr, 42.0, 3, nullptr, 'e'), 1);
  char* first = buffer;
  EXPECT_EQ(btk_dtoa_digits(nullptr, &first, 42.0, 3, nullptr, 'e'), 0);
  EXPECT_EQ(first, nullptr);
}

TEST(BtkDtoaDigitsW, SameDigitsInSixteenBitUnits) {
  for (double v : {9.9999, 123.456, 0.0, 5e-324, 1e23, -0.5}) {
    for (int32_t n : {0, 3, 17}) {
      for (char mode : {'e', 'f'}) {
        char narrow[BTK_DTOA_BUFFER_SIZE];
        char16_t wide[BTK_DTOA_BUFFER_SIZE];
        char* nfirst;
        char16_t* wfirst;
        int32_t nneg, wneg;
        int32_t nk = btk_dtoa_digits(narrow, &nfirst, v, n, &nneg, mode);
        int32_t wk = btk_dtoa_digits_w(wide, &wfirst, v, n, &wneg, mode);
        EXPECT_EQ(nk, wk);
        EXPECT_EQ(nneg, wneg);
        EXPECT_EQ(nfirst - narrow, wfirst - wide);
        std::u16string expected(nfirst, nfirst + strlen(nfirst));
        EXPECT_EQ(std::u16string(wfirst), expected);
      }
    }
  }
}

// --------------------------------------- digits: generated value sets

// Random bit patterns within the callers' range (|x| >= 1e-30).
TEST(BtkDtoaDigitsPeers, RandomBitPatterns) {
  std::mt19937_64 rng(20240601);
  std::vector<Request> requests;
  while (requests.size() < 6000) {
    double v = FromBits(rng());
    if (!isfinite(v) || fabs(v) < 1e-30) continue;
    requests.push_back({v, (int32_t)(rng() % 18), 'e'});
    requests.push_back({v, 16, 'e'});
    if (fabs(v) < 1e40) requests.push_back({v, (int32_t)(rng() % 45), 'f'});
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

// Decimal values that end in 5 right after the requested digits, and their
// neighbouring doubles: the cases where the fast path must give up.
TEST(BtkDtoaDigitsPeers, NearTies) {
  std::mt19937_64 rng(7);
  std::vector<Request> requests;
  char text[64];
  for (int32_t i = 0; i < 1500; i++) {
    int32_t digits = 1 + (int32_t)(rng() % 17);
    uint64_t mantissa = rng() % 100000000000000000ull;
    snprintf(text, sizeof text, "%llu", (unsigned long long)mantissa);
    std::string body = std::string(text).substr(0, digits);
    if (body.size() < (size_t)digits) body.append(digits - body.size(), '1');
    body[0] = body[0] == '0' ? '1' : body[0];
    int32_t exp10 = (int32_t)(rng() % 60) - 30;
    snprintf(text, sizeof text, "%c.%s5e%d", body[0], body.c_str() + 1, exp10);
    double v = strtod(text, nullptr);
    for (double x : {v, Prev(v), Next(v)}) {
      requests.push_back({x, digits, 'e'});   // digits + 1 significant digits, the 5 next
      int32_t decimals = digits - exp10 - 1;  // puts the 5 right after the decimals
      if (decimals >= 0 && decimals < 60) requests.push_back({x, decimals, 'f'});
    }
  }
  // Ties at the first place: 5 x 10^-(p+1) and its neighbours, to p decimals.
  for (int32_t p = 0; p < 25; p++) {
    snprintf(text, sizeof text, "5e-%d", p + 1);
    double v = strtod(text, nullptr);
    for (double x : {v, Prev(v), Next(v)})
      if (x != 0.5) requests.push_back({x, p, 'f'});  // 0.5 rounds up: see HalfToNoDigitsRoundsUp
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

// Powers of ten from the 1e-30 lower limit up to 1e308, and their neighbours.
TEST(BtkDtoaDigitsPeers, PowersOfTen) {
  std::vector<Request> requests;
  char text[16];
  for (int32_t j = -30; j <= 308; j++) {
    snprintf(text, sizeof text, "1e%d", j);
    double v = strtod(text, nullptr);
    for (double x : {v, Prev(v), Next(v)}) {
      for (int32_t p : {0, 1, 5, 13, 14, 16, 20}) requests.push_back({x, p, 'e'});
      for (int32_t p : {0, 2, 17}) requests.push_back({x, p, 'f'});
      // Decimals that end one or two places above the first digit.
      for (int32_t p = -j - 2; p <= -j; p++)
        if (p >= 0) requests.push_back({x, p, 'f'});
    }
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

// Every binade's first and last double: where the first-digit estimate from
// log10(2) is one too high or exact. Includes subnormal binades.
TEST(BtkDtoaDigitsPeers, BinadeEdges) {
  std::vector<Request> requests;
  for (int32_t b = -1074; b <= 1023; b++) {
    double low = ldexp(1.0, b);
    double high = b == 1023 ? DBL_MAX : Prev(ldexp(1.0, b + 1));
    for (double x : {low, high}) {
      requests.push_back({x, 16, 'e'});
      requests.push_back({x, 3, 'e'});
    }
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

// Requests of 15 to 19 digits, the 128-bit path's own, where its error
// bound matters: decimal ties after the last digit and their neighbours,
// exact binary ties (2^-n and odd multiples, whose digits end in 5), runs
// of nines just below a power of ten, and random doubles.
TEST(BtkDtoaDigitsPeers, FifteenToNineteenDigits) {
  std::mt19937_64 rng(1915);
  std::vector<Request> requests;
  auto both = [&](double x, int32_t digits) {
    requests.push_back({x, digits - 1, 'e'});
    int32_t exponent = (int32_t)floor(log10(fabs(x)));
    int32_t decimals = digits - exponent - 1;
    if (decimals >= 0 && decimals < 340) requests.push_back({x, decimals, 'f'});
  };
  char text[64];
  for (int32_t i = 0; i < 1500; i++) {
    int32_t digits = 15 + (int32_t)(rng() % 5);
    snprintf(text, sizeof text, "%llu", (unsigned long long)(rng() % 9000000000000000000ull + 1000000000000000000ull));
    std::string body = std::string(text).substr(0, (size_t)digits);
    snprintf(text, sizeof text, "%c.%s5e%d", body[0], body.c_str() + 1, (int32_t)(rng() % 80) - 40);
    double v = strtod(text, nullptr);
    for (double x : {v, Prev(v), Next(v)}) both(x, digits);
  }
  for (int32_t n = 1; n <= 70; n++)
    for (double odd : {1.0, 3.0, 7.0, 12345.0, 999999.0}) {
      double x = ldexp(odd, -n);
      for (int32_t digits = 15; digits <= 19; digits++) both(x, digits);
    }
  for (int32_t nines = 14; nines <= 20; nines++)
    for (int32_t exp10 = -30; exp10 <= 300; exp10 += 11) {
      snprintf(text, sizeof text, "0.%se%d", std::string((size_t)nines, '9').c_str(), exp10);
      double v = strtod(text, nullptr);
      for (double x : {v, Prev(v), Next(v)})
        for (int32_t digits = 15; digits <= 19; digits++) both(x, digits);
    }
  while (requests.size() < 30000) {
    double v = FromBits(rng());
    if (!isfinite(v) || fabs(v) < 1e-30) continue;
    both(v, 15 + (int32_t)(rng() % 5));
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

// Subnormal numbers (below the callers' range, but in the routine's domain),
// the lower limit 1e-30 itself, and large magnitudes up to DBL_MAX.
TEST(BtkDtoaDigitsPeers, SubnormalsLowerLimitAndLargeMagnitudes) {
  std::mt19937_64 rng(99);
  std::vector<Request> requests;
  for (int32_t i = 0; i < 300; i++) {
    double sub = FromBits(rng() % (UINT64_C(1) << 52) + 1);
    for (int32_t p : {0, 2, 13, 16, 30}) requests.push_back({sub, p, 'e'});
  }
  for (double x : {1e-30, Prev(1e-30), Next(1e-30), -1e-30})
    for (int32_t p : {29, 30, 31, 40, 60}) {
      requests.push_back({x, p, 'f'});
      requests.push_back({x, p % 20, 'e'});
    }
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int32_t i = 0; i < 300; i++) {
    double big = mantissa(rng) * pow(10.0, 280 + (int32_t)(rng() % 28));
    for (int32_t p : {0, 6, 16}) requests.push_back({big, p, 'e'});
    requests.push_back({big, (int32_t)(rng() % 8), 'f'});
  }
  EXPECT_EQ(CompareWithPeers(requests), 0);
}

}  // namespace
