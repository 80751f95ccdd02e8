// The C-style wide-string functions against independent peers:
// std::u16string_view for copies, searches and ordinal compares (units at
// and above 0x8000 compare unsigned), and glibc's wcstol and wcstod on a
// wchar_t copy of the text for numbers (value and end).
#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/text/pro_wstring.h"

namespace {

// Random texts over a few units, so that equal prefixes are common, with
// units on both sides of 0x8000 and a surrogate.
std::u16string RandomText(std::mt19937& rng, size_t max_length) {
  static const char16_t kUnits[] = {u'a', u'b', u'A', 0x7FFF, 0x8000, 0xD800, 0xFF21, 0xFFFF};
  std::uniform_int_distribution<size_t> length(0, max_length);
  std::uniform_int_distribution<size_t> pick(0, sizeof kUnits / sizeof kUnits[0] - 1);
  std::u16string s(length(rng), u'a');
  for (char16_t& c : s) c = kUnits[pick(rng)];
  return s;
}

// Reduces a difference to -1, 0 or 1, since compare of a string view promises only the sign.
int OrderSign(int64_t v) { return (v > 0) - (v < 0); }

// The peer's difference: the first differing units as unsigned numbers.
int32_t PeerDifference(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return (int32_t)a[i] - (int32_t)b[i];
  if (a.size() == b.size()) return 0;
  // The end of the shorter text counts as a 0 unit: "a" against "ab" gives -'b', which is -98, and
  // the reverse gives 98.
  return a.size() < b.size() ? -(int32_t)b[n] : (int32_t)a[n];
}

TEST(WideStringPeer, ComparesAsUnsignedUnitsLikeStringView) {
  // The constant seed makes a failing text come up again on the next run.
  std::mt19937 rng(7);
  for (int i = 0; i < 4000; ++i) {
    const std::u16string a = RandomText(rng, 6), b = RandomText(rng, 6);
    const std::u16string_view va(a), vb(b);
    ASSERT_EQ(OrderSign(pro_wcscmp(a.c_str(), b.c_str())), OrderSign(va.compare(vb)));
    ASSERT_EQ(pro_wcscmp(a.c_str(), b.c_str()), PeerDifference(va, vb));
    // Texts have up to 6 units, so limits of 7 and 8 also check that the compare stops at the
    // terminators and not at n.
    for (size_t n = 0; n <= 8; ++n) {
      const std::u16string_view pa = va.substr(0, n), pb = vb.substr(0, n);
      ASSERT_EQ(pro_wcsncmp(a.c_str(), b.c_str(), n), PeerDifference(pa, pb)) << n;
    }
  }
  // Read as signed 16-bit numbers, 0xFF21 would be negative and the order would turn round.
  EXPECT_LT(pro_wcscmp(u"\x0041", u"\xFF21"), 0);
  EXPECT_EQ(pro_wcsncmp(u"abc", u"xyz", 0), 0);
}

TEST(WideStringPeer, SearchesLikeStringView) {
  std::mt19937 rng(11);
  // z is not among the random units, so it covers the search that finds nothing; the other probes
  // do occur.
  static const char16_t kProbe[] = {u'a', u'A', 0x8000, 0xFFFF, u'z'};
  for (int i = 0; i < 2000; ++i) {
    const std::u16string s = RandomText(rng, 10);
    const std::u16string_view v(s);
    ASSERT_EQ(pro_wcslen(s.c_str()), v.size());
    for (char16_t c : kProbe) {
      const char16_t* first = pro_wcschr(s.c_str(), c);
      const char16_t* last = pro_wcsrchr(s.c_str(), c);
      const size_t f = v.find(c), l = v.rfind(c);
      ASSERT_EQ(first == nullptr ? std::u16string_view::npos : (size_t)(first - s.c_str()), f);
      ASSERT_EQ(last == nullptr ? std::u16string_view::npos : (size_t)(last - s.c_str()), l);
      // The set handed to the view has to end in 0. When c is itself 0x8000 the unit just appears
      // twice.
      const char16_t either[] = {c, 0x8000, 0};
      const size_t e = v.find_first_of(either);
      // Without a hit this function returns the address of the terminator, not null like
      // pro_wcschr, so npos is mapped to the length.
      ASSERT_EQ((size_t)(pro_wcs_find_either(s.c_str(), c, 0x8000) - s.c_str()), e == v.npos ? v.size() : e);
    }
    // Searching for 0 finds the terminator.
    ASSERT_EQ(pro_wcschr(s.c_str(), 0), s.c_str() + s.size());
    ASSERT_EQ(pro_wcsrchr(s.c_str(), 0), s.c_str() + s.size());
  }
  EXPECT_EQ(pro_wcs_find_either(nullptr, u'a', u'b'), nullptr);
}

TEST(WideStringPeer, CopiesAndAppendsLikeStrings) {
  std::mt19937 rng(13);
  for (int i = 0; i < 2000; ++i) {
    const std::u16string a = RandomText(rng, 8), b = RandomText(rng, 8);
    // The filler is not zero, so a missing terminator shows up as extra text. Two texts of 8 units
    // and the terminator need 17 of the 40 units.
    std::vector<char16_t> buffer(40, 0x5A5A);
    pro_wcscpy(buffer.data(), a.c_str());
    ASSERT_EQ(std::u16string(buffer.data()), a);
    pro_wcscat(buffer.data(), b.c_str());
    ASSERT_EQ(std::u16string(buffer.data()), a + b);
    for (size_t n = 0; n <= 10; ++n) {
      std::vector<char16_t> out(40, 0x5A5A);
      pro_wcscpy(out.data(), a.c_str());
      pro_wcsncat(out.data(), b.c_str(), n);
      // The append has to write a terminator even when n cuts the source short, or filler would
      // follow here.
      ASSERT_EQ(std::u16string(out.data()), a + b.substr(0, n));
      // wcsncpy: the first n units of the source, zeros after it, nothing
      // past n.
      std::vector<char16_t> copy(20, 0x5A5A);
      pro_wcsncpy(copy.data(), b.c_str(), n);
      for (size_t k = 0; k < n; ++k) ASSERT_EQ(copy[k], k < b.size() ? b[k] : 0) << n << " " << k;
      // With n no greater than the source length there is no terminator at all: the copy fills n
      // units and the next one stays as it was.
      ASSERT_EQ(copy[n], 0x5A5A);
    }
  }
  char16_t pad[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  pro_wcsncpy(pad, u"xy", 5);
  // Both strings are built with a length, as the padding zeros would otherwise end them. Units 2
  // to 4 are zeroed and unit 5 keeps its 1.
  EXPECT_EQ(std::u16string(pad, 6), std::u16string(u"xy\0\0\0\1", 6));
}

// ------------------------------------------------------------ numbers

std::wstring Widen(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// Texts built from pieces that exercise signs, prefixes, bases, limits and
// stray characters.
std::u16string RandomNumberText(std::mt19937& rng) {
  // Joined pieces reach the edges: "-" with "2147483648" is exactly the lowest 32-bit value, while
  // "2147483648" alone is one too large. A count of 0 gives the empty text.
  static const char16_t* const kPieces[] = {
      u" ", u"\t", u"+", u"-", u"0",          u"0x",         u"0X",       u"1", u"7", u"9", u"a",
      u"f", u"z",  u"G", u"x", u"2147483647", u"2147483648", u"80000000", u"e", u".", u"5", u"99999999999999999999"};
  std::uniform_int_distribution<size_t> count(0, 4), pick(0, sizeof kPieces / sizeof kPieces[0] - 1);
  std::u16string s;
  for (size_t n = count(rng); n > 0; --n) s += kPieces[pick(rng)];
  return s;
}

TEST(WideStringPeer, WcstolAgreesWithGlibcWithin32Bits) {
  std::mt19937 rng(17);
  const int32_t kBases[] = {0, 2, 8, 10, 16, 36};
  int checked = 0, clamped = 0;
  for (int i = 0; i < 6000; ++i) {
    const std::u16string text = RandomNumberText(rng);
    const std::wstring peer_text = Widen(text);
    for (int32_t base : kBases) {
      wchar_t* peer_end = nullptr;
      // Cleared before each of the two calls, because a successful conversion leaves errno alone
      // and an old ERANGE would be taken for a new one.
      errno = 0;
      const long long peer = wcstol(peer_text.c_str(), &peer_end, base);
      const bool peer_range = errno == ERANGE;
      char16_t* end = nullptr;
      errno = 0;
      const int32_t ours = pro_wcstol(text.c_str(), &end, base);
      // The ends must agree for clamped values too, so all digits are consumed even after the
      // limit is passed. Without a number both ends stay at the start.
      ASSERT_EQ(end - text.c_str(), peer_end - peer_text.c_str()) << Widen(text).size() << " base " << base;
      // The peer's long can be wider than 32 bits, so a value may be out of range here without the
      // peer reporting ERANGE. Both conditions are needed.
      if (!peer_range && peer >= INT32_MIN && peer <= INT32_MAX) {
        ASSERT_EQ(ours, peer) << "base " << base;
        ASSERT_NE(errno, ERANGE);
        ++checked;
      } else {
        // Departure: long is 32 bits here, so the result is the nearest
        // 32-bit limit and errno is ERANGE.
        ASSERT_EQ(ours, peer > 0 ? INT32_MAX : INT32_MIN);
        ASSERT_EQ(errno, ERANGE);
        ++clamped;
      }
    }
  }
  // Guards the test itself: if the random texts stopped reaching one of the branches, the loop
  // would pass without having compared much.
  EXPECT_GT(checked, 10000);
  EXPECT_GT(clamped, 100);
}

TEST(WideStringPeer, WcstodAgreesWithGlibc) {
  std::vector<std::u16string> texts = {u"1.5",      u"-0.0",      u"  .5e-3x", u"1e308",    u"1e309",      u"-1e-400",
                                       u"4.9e-324", u"0x1.8p3",   u"0x",       u"0xg",      u"inf",        u"-INFINITY",
                                       u"infin",    u"nan",       u"nan(12)x", u"nan(",     u"1e",         u"1e+",
                                       u"+.e1",     u".",         u"12\u00B2", u"\u00A012", u"3.25\u0661", u"",
                                       u"-",        u"00001.000", u"1_000",    u"\t\n+7.",  u"1e-5000"};
  std::mt19937 rng(19);
  // The exponents run past both ends of the double range, so overflow to infinity and underflow
  // towards zero come up among the random texts.
  std::uniform_int_distribution<int> digit(0, 9), exponent(-330, 330);
  for (int i = 0; i < 3000; ++i) {
    std::u16string s;
    for (int k = digit(rng) + 1; k > 0; --k) s += (char16_t)(u'0' + digit(rng));
    s += u'.';
    for (int k = digit(rng); k > 0; --k) s += (char16_t)(u'0' + digit(rng));
    if (digit(rng) < 5) {
      s += u'e';
      for (char c : std::to_string(exponent(rng))) s += (char16_t)c;
    }
    texts.push_back(s);
  }
  for (const std::u16string& text : texts) {
    const std::wstring peer_text = Widen(text);
    wchar_t* peer_end = nullptr;
    const double peer = wcstod(peer_text.c_str(), &peer_end);
    char16_t* end = nullptr;
    const double ours = pro_wcstod(text.c_str(), &end);
    ASSERT_EQ(end - text.c_str(), peer_end - peer_text.c_str()) << std::string(text.begin(), text.end());
    // NaNs may differ in sign and payload, so only their kind is compared. Other values must match
    // bit for bit, which also tells -0.0 from 0.0.
    if (isnan(peer)) {
      ASSERT_TRUE(isnan(ours));
    } else {
      ASSERT_EQ(memcmp(&ours, &peer, sizeof ours), 0) << std::string(text.begin(), text.end());
    }
  }
}

TEST(WideStringPeer, AtoiAndAtofReadTheNarrowText) {
  EXPECT_EQ(pro_wcs_atoi(u"  -42abc"), -42);
  EXPECT_EQ(pro_wcs_atoi(u"99999999999"), INT32_MAX);
  EXPECT_EQ(pro_wcs_atoi(nullptr), 0);
  EXPECT_DOUBLE_EQ(pro_wcs_atof(u"2.5e2 rest"), 250.0);
  // Longer than any fixed buffer: the number at the start is still read,
  // and a number after long leading blanks too.
  std::u16string long_text = u"123" + std::u16string(5000, u'x');
  EXPECT_EQ(pro_wcs_atoi(long_text.c_str()), 123);
  std::u16string blanks = std::u16string(400, u' ') + u"77";
  EXPECT_EQ(pro_wcs_atoi(blanks.c_str()), 77);
  EXPECT_DOUBLE_EQ(pro_wcs_atof(blanks.c_str()), 77.0);
}

TEST(WideStringPeer, PrintAndGraphBelow128AreTheCLibrarys) {
  for (char16_t c = 0; c < 300; ++c) {
    // The C library's answer is any nonzero number, so it is reduced to 1. From 128 on the library
    // is not asked and 1 is expected.
    EXPECT_EQ(pro_iswprint(c), c < 128 ? (isprint(c) ? 1 : 0) : 1) << (int)c;
    EXPECT_EQ(pro_iswgraph(c), c < 128 ? (isgraph(c) ? 1 : 0) : 1) << (int)c;
  }
}

}  // namespace
