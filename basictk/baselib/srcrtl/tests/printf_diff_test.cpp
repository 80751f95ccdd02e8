// The printf engines against independent peers: glibc's vsnprintf over
// generated formats and values where the two grammars agree, and
// std::to_chars for the digits of e, f and g. Every deliberate departure
// from glibc is a named case at the end.
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "basictk/baselib/srcrtl/tests/printf_test_support.h"

using printf_test::F;

namespace {

// ------------------------------------------------------------ calling

// One argument: integers, characters and pointers travel as 64-bit general
// register values, floating numbers as doubles. On this platform a 32-bit
// va_arg of a 64-bit slot reads its low half, the same for both engines.
struct Arg {
  bool is_double;
  uint64_t u;
  double d;
};

enum { kMaxArgs = 6 };

using Formatter = std::string (*)(const char* format, ...);

std::string GlibcPeer(const char* format, ...) {
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int n = vsnprintf(nullptr, 0, format, va);
  std::string text(n > 0 ? (size_t)n + 1 : 1, '\0');
  vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  va_end(va);
  text.resize(n > 0 ? (size_t)n : 0);
  return text;
}

std::string Ours(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t result = 0;
  std::string text = printf_test::VFormat(&result, format, va);
  va_end(va);
  if (result != (int32_t)text.size()) return "<result " + std::to_string(result) + ">";
  return text;
}

// The 16-bit engine with the format widened and the text narrowed back
// (formats and texts here are ASCII).
std::string OursWide(const char* format, ...) {
  std::u16string wide(format, format + strlen(format));
  va_list va, again;
  va_start(va, format);
  va_copy(again, va);
  int32_t n = btk_vswprintf(nullptr, 0, wide.c_str(), va);
  std::u16string text((size_t)n + 1, u'\0');
  int32_t m = btk_vswprintf(text.data(), n + 1, wide.c_str(), again);
  va_end(again);
  va_end(va);
  if (m != n) return "<result differs>";
  std::string narrow;
  for (int32_t i = 0; i < n; i++) narrow += text[i] < 0x80 ? (char)text[i] : '?';
  return narrow;
}

template <int Depth, class... A>
std::string Call(Formatter f, const char* format, const Arg* args, int n, A... acc) {
  if constexpr (Depth == 0) {
    return f(format, acc...);
  } else {
    if (n == 0) return f(format, acc...);
    if (args->is_double) return Call<Depth - 1>(f, format, args + 1, n - 1, acc..., args->d);
    return Call<Depth - 1>(f, format, args + 1, n - 1, acc..., args->u);
  }
}

int32_t OursCut(char* buffer, int64_t size, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vsnprintf(buffer, size, format, va);
  va_end(va);
  return n;
}

int32_t OursWideCut(char16_t* buffer, int64_t size, const char16_t* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = btk_vswprintf(buffer, size, format, va);
  va_end(va);
  return n;
}

std::string Run(Formatter f, const std::string& format, const std::vector<Arg>& args) {
  return Call<kMaxArgs>(f, format.c_str(), args.data(), (int)args.size());
}

// ------------------------------------------------------------ values

class Values {
 public:
  explicit Values(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  int Below(int n) { return (int)(rng_() % (uint64_t)n); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Integers of every width: random bits, small numbers and the extremes.
  uint64_t Integer() {
    switch (Below(5)) {
      case 0: return Bits();
      case 1: return (uint64_t)(Below(2001) - 1000);
      case 2: return Bits() >> Below(64);
      case 3: {
        static const uint64_t edges[] = {0,
                                         1,
                                         0x7F,
                                         0x80,
                                         0xFF,
                                         0x7FFF,
                                         0x8000,
                                         0xFFFF,
                                         0x7FFFFFFF,
                                         0x80000000,
                                         0xFFFFFFFF,
                                         0x7FFFFFFFFFFFFFFF,
                                         0x8000000000000000,
                                         ~0ull};
        return edges[Below(sizeof edges / sizeof edges[0])];
      }
      default: return (uint64_t)Below(10);
    }
  }

  // Doubles the two grammars print alike: random bit patterns, powers of
  // ten, values a step away from a decimal tie, integers around 2^53, and
  // the non-finite ones glibc writes without a sign of their own.
  double Double() {
    double v;
    do {
      v = Candidate();
    } while (!Agreed(v));
    return v;
  }

 private:
  double Candidate() {
    switch (Below(7)) {
      case 0: {
        uint64_t b = Bits();
        double v;
        memcpy(&v, &b, sizeof v);
        return v;
      }
      case 1: return (Chance(50) ? -1 : 1) * pow(10.0, Below(339) - 30);
      case 2: {
        // m / 2^k: exact ties at some decimal place, and their neighbours.
        double tie = ldexp((double)(Below(200001) - 100000) + 0.5, -Below(12));
        int step = Below(3) - 1;
        return step == 0 ? tie : nextafter(tie, step * INFINITY);
      }
      case 3: return ldexp(1.0, 53) + (double)(Below(64) - 32) * (Chance(50) ? 1 : 4096);
      case 4: return (Below(2000001) - 1000000) / 1000.0;
      case 5: {
        const double special[] = {INFINITY, -INFINITY, NAN, 0.0, 1e-30, 9.5, 0.95, 99.5, 1e15, 1e16, 1e21, 1e22};
        return special[Below(sizeof special / sizeof special[0])];
      }
      default: return ldexp((double)(Bits() >> 11), Below(200) - 100);
    }
  }

  // Departures, each a named case below: magnitudes under 1e-30 and a
  // negative zero print as zero; a not-a-number never has a '-'; 0.5 to no
  // digits rounds up.
  static bool Agreed(double v) {
    if (isnan(v)) return !signbit(v);
    if (fabs(v) == 0.5) return false;
    if (v == 0) return !signbit(v);
    return fabs(v) >= 1e-30;
  }

  std::mt19937_64 rng_;
};

// ------------------------------------------------------------ formats

struct Case {
  std::string format;
  std::vector<Arg> args;
};

// Appends one specification in the common grammar, with its arguments.
class FormatBuilder {
 public:
  FormatBuilder(Values& values, std::vector<std::string>& strings) : v_(values), strings_(strings) {}

  void Literal(Case& c) {
    static const char* pieces[] = {"", "", "a", " = ", "|", "xyz", ", "};
    c.format += pieces[v_.Below(7)];
  }

  void Spec(Case& c, bool positional, int* next_position) {
    static const char kConversions[] = "diuoxXcsfFeEgGp%";
    char conv = kConversions[v_.Below(sizeof kConversions - 1)];
    if (conv == '%') {
      c.format += "%%";
      return;
    }
    std::string spec = "%";
    std::vector<Arg> extra;  // '*' arguments come before the value
    int position = 0;
    if (positional) position = (*next_position)++;
    bool numeric = strchr("diuoxXfFeEgG", conv) != nullptr;
    bool floating = strchr("fFeEgG", conv) != nullptr;
    Arg value{};
    double d = 0;
    if (floating) {
      d = v_.Double();
      value = {true, 0, d};
    }
    bool finite = !floating || isfinite(d);

    std::string flags;
    for (char f : std::string("-+ #0"))
      if (v_.Chance(20)) flags += f;
    auto keep = [&](char f, bool allowed) {
      if (!allowed) flags.erase(std::remove(flags.begin(), flags.end(), f), flags.end());
    };
    keep('#', strchr("oxXfFeEgG", conv) != nullptr);
    keep('0', numeric && finite);
    keep('+', conv != 'p');
    keep(' ', conv != 'p');

    std::string width;
    if (v_.Chance(50)) {
      if (!positional && v_.Chance(25)) {
        width = "*";
        extra.push_back({false, (uint64_t)(int64_t)(v_.Below(61) - 30), 0});
      } else {
        width = std::to_string(v_.Below(41));
        if (width == "0") width = "";
      }
    }
    std::string precision;
    if (conv != 'c' && conv != 'p' && v_.Chance(60)) {
      if (!positional && v_.Chance(20)) {
        precision = ".*";
        extra.push_back({false, (uint64_t)(int64_t)(v_.Below(50) - 5), 0});
      } else {
        precision = "." + std::to_string(v_.Below(floating ? 60 : 30));
      }
    }

    std::string size;
    if (strchr("diuoxX", conv)) {
      static const char* sizes[] = {"", "", "hh", "h", "ll", "j", "z", "t"};
      size = sizes[v_.Below(8)];
    } else if (floating && v_.Chance(20)) {
      size = "l";
    }

    if (conv == 'c') {
      value = {false, (uint64_t)(32 + v_.Below(95)), 0};
    } else if (conv == 's') {
      std::string text;
      int n = v_.Below(24);
      for (int i = 0; i < n; i++) text += (char)(32 + v_.Below(95));
      strings_.push_back(text);
      value = {false, 0, 0};
      value.u = (uint64_t)(uintptr_t)strings_.back().c_str();
    } else if (conv == 'p') {
      value = {false, v_.Integer() | 1, 0};
    } else if (!floating) {
      value = {false, v_.Integer(), 0};
    }

    if (positional) spec += std::to_string(position) + "$";
    spec += flags + width + precision + size + conv;
    c.format += spec;
    for (const Arg& a : extra) c.args.push_back(a);
    c.args.push_back(value);
  }

 private:
  Values& v_;
  std::vector<std::string>& strings_;
};

// Strings must outlive their case, and a vector may move its elements.
struct Strings {
  std::vector<std::string> list;
  Strings() { list.reserve(4096); }
};

void ExpectAgree(const Case& c) {
  std::string peer = Run(GlibcPeer, c.format, c.args);
  ASSERT_EQ(Run(Ours, c.format, c.args), peer) << "format \"" << c.format << "\"";
  // Formats and texts are ASCII, so the 16-bit engine prints them too.
  ASSERT_EQ(Run(OursWide, c.format, c.args), peer) << "16-bit, format \"" << c.format << "\"";
}

TEST(PrintfDifferential, SequentialFormatsAgreeWithGlibc) {
  Values values(20240611);
  for (int round = 0; round < 40; round++) {
    Strings strings;
    FormatBuilder build(values, strings.list);
    for (int i = 0; i < 100; i++) {
      Case c;
      int specs = 1 + values.Below(3);
      for (int s = 0; s < specs; s++) {
        build.Literal(c);
        build.Spec(c, false, nullptr);
      }
      build.Literal(c);
      if (c.args.size() > kMaxArgs) continue;
      ExpectAgree(c);
    }
  }
}

// Every argument named by its number, in a shuffled order.
TEST(PrintfDifferential, PositionalFormatsAgreeWithGlibc) {
  Values values(77);
  for (int round = 0; round < 20; round++) {
    Strings strings;
    FormatBuilder build(values, strings.list);
    for (int i = 0; i < 100; i++) {
      int specs = 1 + values.Below(kMaxArgs);
      // Build the specifications in argument order, then shuffle them.
      std::vector<Case> parts((size_t)specs);
      int next = 1;
      for (Case& part : parts) {
        while (part.args.empty()) {
          part.format.clear();
          int position = next;
          build.Spec(part, true, &position);
        }
        next++;
      }
      Case c;
      for (const Case& part : parts) c.args.push_back(part.args[0]);
      std::vector<int> order((size_t)specs);
      for (int k = 0; k < specs; k++) order[(size_t)k] = k;
      for (int k = specs - 1; k > 0; k--) std::swap(order[(size_t)k], order[(size_t)values.Below(k + 1)]);
      for (int k : order) {
        build.Literal(c);
        c.format += parts[(size_t)k].format;
      }
      ExpectAgree(c);
    }
  }
}

// Near-limit and large precisions, where the digits run out of the double
// and must continue as exact zeros.
TEST(PrintfDifferential, LongFixedAndScientificTexts) {
  Values values(9);
  const char* formats[] = {"%.120f", "%.350f", "%.509e", "%.520e", "%.800g", "%#.60g", "%.17g", "%.16e", "%.0f"};
  for (int i = 0; i < 300; i++) {
    double v = values.Double();
    for (const char* format : formats) ASSERT_EQ(F(format, v), GlibcPeer(format, v)) << format << " of " << v;
  }
}

// f style up to 17 places is made from the bits of magnitudes between 2^-67
// and 2^63, other values and precisions from the digit generator: values on
// both sides of each edge, ties, and carries into the integer part agree
// with glibc, in order and when the format names its arguments by number.
TEST(PrintfDifferential, FixedStyleAtTheEdgesOfItsShortPath) {
  const double values[] = {ldexp(1, 63),
                           nextafter(ldexp(1, 63), 0),
                           ldexp(1, 52) + 0.5,
                           ldexp(1, 53) - 1,
                           ldexp(1, -67),
                           nextafter(ldexp(1, -67), 0),
                           ldexp(3, -68),
                           ldexp(1, -66),
                           0.125,
                           2.5,
                           1.5,
                           9.5,
                           0.9995,
                           999.9999996,
                           99.999999999999,
                           0.1,
                           1e-30,
                           123456.7890625,
                           1.0,
                           4503599627370497.5};
  const char* formats[] = {"%.*f", "%#.*f", "%+.*f", "%12.*f|"};
  for (double magnitude : values) {
    for (double v : {magnitude, -magnitude}) {
      for (int p = 0; p <= 19; p++) {
        for (const char* format : formats) {
          const std::string ours = F(format, p, v);
          ASSERT_EQ(ours, GlibcPeer(format, p, v)) << format << " " << p << " of " << v;
          std::string numbered = std::string("%2$") + (format + 1);
          numbered.replace(numbered.find('*'), 1, "*1$");
          ASSERT_EQ(F(numbered.c_str(), p, v), ours) << numbered;
        }
      }
    }
  }
}

// Decimal pieces are written straight into the destination when they fit
// and made aside when they do not: every buffer size from 0 to the whole
// text, cutting the field before, inside and after its digits, keeps the
// bytes and the result glibc gives. The 16-bit engine cuts the same way.
TEST(PrintfDifferential, IntegerFieldsCutAtEverySize) {
  struct Case {
    const char* format;
    int64_t value;
  } cases[] = {
      {"%d", -2147483647 - 1}, {"%d", 7},           {"%+d", 123456},     {"% 12d", -98765},
      {"%-12d|", 4321},        {"%012d", -1234567}, {"%u", 4294967295u}, {"%lld", INT64_MIN},
      {"%llu|%d", -1},         {"ab%dcd", 0},       {"%hd", 70000},      {"%hhu", 300},
  };
  for (const Case& c : cases) {
    const std::u16string wide(c.format, c.format + strlen(c.format));
    char whole[64];
    const int n = snprintf(whole, sizeof whole, c.format, c.value, c.value);
    for (int size = 0; size <= n + 1; size++) {
      char peer[64], ours[64];
      char16_t ours16[64];
      memset(peer, '#', sizeof peer);
      memset(ours, '#', sizeof ours);
      for (char16_t& u : ours16) u = u'#';
      snprintf(peer, (size_t)size, c.format, c.value, c.value);
      ASSERT_EQ(OursCut(ours, size, c.format, c.value, c.value), n) << c.format << " size " << size;
      ASSERT_EQ(memcmp(ours, peer, sizeof peer), 0) << c.format << " size " << size;
      ASSERT_EQ(OursWideCut(ours16, size, wide.c_str(), c.value, c.value), n) << c.format << " size " << size;
      for (size_t i = 0; i < sizeof peer; i++)
        ASSERT_EQ(ours16[i], (char16_t)(unsigned char)peer[i]) << c.format << " size " << size << " at " << i;
    }
  }
}

// ------------------------------------------------------------ digits

std::string ToChars(double v, std::chars_format style, int precision) {
  char buffer[2048];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, style, precision);
  return std::string(buffer, result.ptr);
}

TEST(PrintfDifferential, DigitsAgreeWithToChars) {
  Values values(31337);
  for (int i = 0; i < 4000; i++) {
    double v = values.Double();
    if (!isfinite(v)) continue;
    int p = values.Below(20);
    ASSERT_EQ(F("%.*e", p, v), ToChars(v, std::chars_format::scientific, p)) << p << " " << v;
    ASSERT_EQ(F("%.*f", p, v), ToChars(v, std::chars_format::fixed, p)) << p << " " << v;
    ASSERT_EQ(F("%.*g", p, v), ToChars(v, std::chars_format::general, p)) << p << " " << v;
    ASSERT_EQ(F("%.17g", v), ToChars(v, std::chars_format::general, 17)) << v;
  }
}

// ------------------------------------------------------------ departures

TEST(PrintfDepartures, EachIsDeliberate) {
  struct Departure {
    std::string ours, glibc, expected_ours, expected_glibc;
  };
  char* null_text = nullptr;
  const Departure cases[] = {
      // Zero padding applies to every piece, not only to numbers.
      {F("%05s", "ab"), GlibcPeer("%05s", "ab"), "000ab", "   ab"},
      {F("%05f", NAN), GlibcPeer("%05f", NAN), "00nan", "  nan"},
      // A lone '.' sets no precision.
      {F("%.d", 0), GlibcPeer("%.d", 0), "0", ""},
      {F("%.f", 2.5), GlibcPeer("%.f", 2.5), "2.500000", "2"},
      // %p always writes "0x" and the digits.
      {F("%p", nullptr), GlibcPeer("%p", nullptr), "0x0", "(nil)"},
      {F("%+p", (void*)0x10), GlibcPeer("%+p", (void*)0x10), "0x10", "+0x10"},
      // Only "%%" directly is the literal.
      {F("%5%"), GlibcPeer("%5%"), "", "%"},
      // Magnitudes below 1e-30 print as zero, without a sign.
      {F("%e", 1e-31), GlibcPeer("%e", 1e-31), "0.000000e+00", "1.000000e-31"},
      {F("%g", 5e-324), GlibcPeer("%g", 5e-324), "0", "4.94066e-324"},
      {F("%f", -0.0), GlibcPeer("%f", -0.0), "0.000000", "-0.000000"},
      {F("%+.2f", -1e-40), GlibcPeer("%+.2f", -1e-40), "+0.00", "-0.00"},
      // Not-a-number never has a '-'.
      {F("%f", -NAN), GlibcPeer("%f", -NAN), "nan", "-nan"},
      // A tie to no digits at all rounds up.
      {F("%.0f", 0.5), GlibcPeer("%.0f", 0.5), "1", "0"},
      // l is 32 bits.
      {F("%ld", (int64_t)1 << 32 | 7), GlibcPeer("%ld", (int64_t)1 << 32 | 7), "7", "4294967303"},
      // The null string's text is cut by the precision.
      {F("%.3s", null_text), GlibcPeer("%.3s", null_text), "(nu", ""},
      // An invalid specification ends the output, literal text before it
      // included.
      {F("abc%yd"), GlibcPeer("abc%yd"), "", "abc%yd"},
      {F("%'d", 1000), GlibcPeer("%'d", 1000), "", "1000"},
      {F("%a", 1.0), GlibcPeer("%a", 1.0), "", "0x1p+0"},
  };
  for (const Departure& d : cases) {
    EXPECT_EQ(d.ours, d.expected_ours);
    EXPECT_EQ(d.glibc, d.expected_glibc);
  }
}

}  // namespace
