// UTF-16 encoding into UTF-8: spans, the bounded form and measuring, with
// glibc iconv as the peer on surrogates.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/encoding/utf/utf_primitives.h"
#include "tests/support/iconv_peer.h"

namespace {

struct Encoded {
  int32_t result;
  size_t consumed;  // units
  std::string bytes;
};

Encoded encode_span(const std::u16string& units, size_t capacity) {
  std::vector<char> out(capacity + 1);
  char* o = out.data();
  const char16_t* p = units.data();
  const int32_t result = btk_utf16_to_utf8_span(&o, out.data() + capacity, &p, units.data() + units.size());
  return {result, static_cast<size_t>(p - units.data()), std::string(out.data(), o)};
}

// The span encoder, the measurer and iconv must agree: legal or not, where
// they stop, and the bytes before the stop.
void expect_agrees_with_iconv(const std::u16string& units) {
  SCOPED_TRACE(testing::PrintToString(std::vector<int>(units.begin(), units.end())));
  const iconv_peer::Result peer = iconv_peer::utf16le_to_utf8(units);
  ASSERT_NE(peer.error, -1);
  const Encoded e = encode_span(units, units.size() * 3);
  EXPECT_EQ(e.bytes, peer.out);
  EXPECT_EQ(e.consumed * 2, peer.consumed);
  // iconv reports a high surrogate that ends the input as cut short
  // (EINVAL); here it is an unpaired surrogate like any other.
  EXPECT_EQ(e.result < 0, peer.error != 0);
  if (peer.error != 0) {
    EXPECT_EQ(e.result, BTK_UTF_ILLEGAL);
  }

  int64_t count = 0;
  int32_t status = 99;
  const char16_t* p = units.data();
  EXPECT_EQ(btk_utf16_utf8_length(&status, &count, &p, units.data() + units.size()), peer.error == 0);
  EXPECT_EQ(status, peer.error == 0 ? 0 : BTK_UTF_ILLEGAL);
  EXPECT_EQ(count, static_cast<int64_t>(peer.out.size()));
  EXPECT_EQ(static_cast<size_t>(p - units.data()) * 2, peer.consumed);
}

TEST(Utf16Span, SurrogateFormsAgreeWithIconv) {
  const std::u16string cases[] = {
      u"",
      u"plain",
      u"a\u00E9\u07FF\u0800\u20AC\uFFFF",
      u"\U0001F600\U00010000\U0010FFFF",
      {u'a', 0xD83D, 0xDE00, u'b'},    // a pair
      {u'a', 0xD800},                  // lone high at the end
      {u'a', 0xD800, u'b'},            // lone high before a character
      {u'a', 0xD800, 0xD800, 0xDC00},  // two highs
      {u'a', 0xDC00},                  // lone low at the end
      {u'a', 0xDC00, u'b'},            // lone low before a character
      {u'a', 0xDC00, 0xD800},          // a pair the wrong way round
      {u'a', 0xD800, 0x0000},          // high followed by a zero unit
      {0xDBFF, 0xDFFF, 0xDFFF},        // the last pair, then a lone low
  };
  for (const std::u16string& units : cases) expect_agrees_with_iconv(units);
}

TEST(Utf16Span, RandomUnitsAgreeWithIconv) {
  const char16_t pool[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x07FF, 0x0800, 0x20AC, 0xD7FF,
                           0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
  std::mt19937 rng(11071962);
  std::uniform_int_distribution<size_t> pick(0, std::size(pool) - 1);
  std::uniform_int_distribution<int> length(0, 8);
  for (int i = 0; i < 4000; ++i) {
    std::u16string units;
    for (int n = length(rng); n > 0; --n) units.push_back(pool[pick(rng)]);
    expect_agrees_with_iconv(units);
  }
}

TEST(Utf16Span, StopsBeforeACharacterThatDoesNotFit) {
  const std::u16string units = u"a\u20ACb";
  // "a" and the three bytes of U+20AC fill four bytes exactly: no error, the
  // result is the last multi-byte length.
  Encoded e = encode_span(units.substr(0, 2), 4);
  EXPECT_EQ(e.result, 3);
  EXPECT_EQ(e.bytes, "a\xE2\x82\xAC");
  // Three bytes: U+20AC does not fit; the cursor stays on it.
  e = encode_span(units, 3);
  EXPECT_EQ(e.result, BTK_UTF_NO_ROOM);
  EXPECT_EQ(e.consumed, 1u);
  EXPECT_EQ(e.bytes, "a");
  // A lone surrogate stops the span with the cursor on it.
  for (char16_t lone : {char16_t(0xD800), char16_t(0xDC00)}) {
    e = encode_span(std::u16string(1, lone), 8);
    EXPECT_EQ(e.result, BTK_UTF_ILLEGAL);
    EXPECT_EQ(e.consumed, 0u);
  }
}

struct Char {
  std::u16string utf16;
  std::string utf8;  // from iconv
};

TEST(Utf16Bounded, EveryCapacityKeepsOneByteForTheTerminator) {
  std::vector<Char> chars;
  for (const std::u16string& c : {std::u16string(u"a"), std::u16string(u"\u00E9"), std::u16string(u"\U0001F600"),
                                  std::u16string(u"\u20AC"), std::u16string(u"b"), std::u16string(u"\u0800")})
    chars.push_back({c, iconv_peer::utf16le_to_utf8(c).out});
  std::u16string text;
  size_t total_bytes = 0;
  for (const Char& c : chars) {
    text += c.utf16;
    total_bytes += c.utf8.size();
  }
  for (size_t capacity = 0; capacity <= total_bytes + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    // Whole characters while one byte stays free; a character that would
    // fill the area exactly is taken back with the unit cursor behind it,
    // one that does not fit stays under the cursor.
    std::string expected;
    size_t unit_cursor = 0;
    int32_t expected_result = capacity == 0 ? BTK_UTF_NO_ROOM : 0;
    for (size_t i = 0; capacity > 0 && i < chars.size(); ++i) {
      const Char& c = chars[i];
      const size_t room = capacity - expected.size();
      if (c.utf8.size() < room) {
        expected += c.utf8;
        unit_cursor += c.utf16.size();
        expected_result = static_cast<int32_t>(c.utf8.size());
        continue;
      }
      expected_result = BTK_UTF_NO_ROOM;
      if (c.utf8.size() == room) unit_cursor += c.utf16.size();
      break;
    }
    std::vector<char> out(capacity + 1, '#');
    char* o = out.data();
    const char16_t* p = text.data();
    EXPECT_EQ(btk_utf16_to_utf8_bounded(&o, out.data() + capacity, &p, text.data() + text.size()), expected_result);
    EXPECT_EQ(std::string(out.data(), o), expected);
    EXPECT_EQ(static_cast<size_t>(p - text.data()), unit_cursor);
    EXPECT_EQ(out[capacity], '#');  // nothing past the area
  }
}

TEST(Utf16Bounded, EdgeCases) {
  char out[8];
  const std::u16string abc = u"abc";
  char* o = out;
  const char16_t* p = abc.data();
  EXPECT_EQ(btk_utf16_to_utf8_bounded(&o, out + 3, &p, abc.data() + 3), BTK_UTF_NO_ROOM);
  EXPECT_EQ(std::string(out, o), "ab");
  EXPECT_EQ(p, abc.data() + 3);

  o = out;
  p = abc.data();
  EXPECT_EQ(btk_utf16_to_utf8_bounded(&o, out + 4, &p, abc.data() + 3), 1);
  EXPECT_EQ(std::string(out, o), "abc");

  // A zero unit after a high surrogate leaves it unpaired.
  const std::u16string high_zero = {u'x', 0xD83D, 0x0000};
  o = out;
  p = high_zero.data();
  EXPECT_EQ(btk_utf16_to_utf8_bounded(&o, out + 8, &p, high_zero.data() + 3), BTK_UTF_ILLEGAL);
  EXPECT_EQ(std::string(out, o), "x");
  EXPECT_EQ(p, high_zero.data() + 1);

  o = out;
  p = abc.data();
  EXPECT_EQ(btk_utf16_to_utf8_bounded(&o, out + 8, &p, abc.data()), 0);  // nothing to convert
}

}  // namespace
