// The character escape: its alphabet, the eight body decoders, and the
// round trip of every UTF-16 unit, with iconv as the peer for UTF-8 results.
#include <gtest/gtest.h>
#include <string.h>
#include <unicode/utypes.h>

#include <string>
#include <vector>

#include "runtime/encoding/escapes/inband_escape.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "tests/support/iconv_peer.h"

namespace {

// Writes the escape of UTF-16 units: "=%%%", a triple per unit, "%=".
std::string escape_of(const std::u16string& units) {
  std::string s = "=%%%";
  for (char16_t u : units) {
    s += btk_escape_alphabet[u >> 10];
    s += btk_escape_alphabet[(u >> 5) & 31];
    s += btk_escape_alphabet[u & 31];
  }
  return s + "%=";
}

std::u16string byte_units(const std::string& s) {
  std::u16string u;
  for (unsigned char b : s) u.push_back(b);
  return u;
}

enum class Error { kNone, kInvalid, kNoRoom };

// What all eight routines make of one escape, checked to agree with each
// other: the byte-text and UTF-16-text forms stop at the same place, counts
// match what the decoders write, and each reports the error in its own way.
struct Body {
  Error error;    // of the UTF-16 decoders
  size_t cursor;  // from the start of the escape
  std::u16string units;
  Error error8;  // of the UTF-8 decoders
  size_t cursor8;
  std::string utf8;
};

Error icu_error(bool ok, int32_t status) {
  if (ok) {
    EXPECT_EQ(status, U_USING_DEFAULT_WARNING);  // left alone on success
    return Error::kNone;
  }
  EXPECT_TRUE(status == U_INVALID_CHAR_FOUND || status == U_BUFFER_OVERFLOW_ERROR) << status;
  return status == U_INVALID_CHAR_FOUND ? Error::kInvalid : Error::kNoRoom;
}

Error signed_error(bool ok, int32_t status) {
  EXPECT_EQ(ok, status == 0);
  EXPECT_TRUE(status == 0 || status == BTK_UTF_ILLEGAL || status == BTK_UTF_NO_ROOM) << status;
  return status == 0 ? Error::kNone : status == BTK_UTF_ILLEGAL ? Error::kInvalid : Error::kNoRoom;
}

// Decodes the escape `text` (from its '=') with the cursor on the prefix's
// last '%', into outputs of room16 units and room8 bytes.
Body decode_all(const std::u16string& text, size_t room16 = 64, size_t room8 = 64) {
  const std::vector<char16_t> units(text.begin(), text.end());
  const char16_t* const uend = units.data() + units.size();
  Body b{};
  int32_t status = 99;
  int64_t count = -1;

  std::vector<char16_t> out16(room16 + 1, u'#');
  char16_t* o16 = out16.data();
  const char16_t* up = units.data() + 3;
  bool ok = btk_esc_decode_units_utf16(&status, &o16, out16.data() + room16, &up, uend);
  b.error = signed_error(ok, status);
  b.cursor = static_cast<size_t>(up - units.data());
  b.units.assign(out16.data(), o16);
  EXPECT_EQ(out16[room16], u'#');

  std::vector<char> out8(room8 + 1, '#');
  char* o8 = out8.data();
  up = units.data() + 3;
  ok = btk_esc_decode_units_utf8(&status, &o8, out8.data() + room8, &up, uend);
  b.error8 = signed_error(ok, status);
  b.cursor8 = static_cast<size_t>(up - units.data());
  b.utf8.assign(out8.data(), o8);
  EXPECT_EQ(out8[room8], '#');

  // The counters stop where the decoders stop and count what they wrote,
  // unless a decoder ran out of room.
  up = units.data() + 3;
  ok = btk_esc_count_units_utf16(&status, &count, &up, uend);
  const Error c16 = signed_error(ok, status);
  if (b.error != Error::kNoRoom) {
    EXPECT_EQ(c16, b.error);
    EXPECT_EQ(count, static_cast<int64_t>(b.units.size()));
    EXPECT_EQ(static_cast<size_t>(up - units.data()), b.cursor);
  }
  up = units.data() + 3;
  ok = btk_esc_count_units_utf8(&status, &count, &up, uend);
  const Error c8 = signed_error(ok, status);
  if (b.error8 != Error::kNoRoom) {
    EXPECT_EQ(c8, b.error8);
    EXPECT_EQ(count, static_cast<int64_t>(b.utf8.size()));
    EXPECT_EQ(static_cast<size_t>(up - units.data()), b.cursor8);
  }

  // Byte text, where every unit is a byte, gives the same answers through
  // the ICU status.
  for (char16_t u : text)
    if (u > 0xFF) return b;
  const std::vector<char> bytes(text.begin(), text.end());
  const char* const bend = bytes.data() + bytes.size();

  std::vector<char16_t> bout16(room16 + 1);
  char16_t* bo16 = bout16.data();
  const char* bp = bytes.data() + 3;
  status = U_USING_DEFAULT_WARNING;
  ok = btk_esc_decode_bytes_utf16(&status, &bo16, bout16.data() + room16, &bp, bend);
  EXPECT_EQ(icu_error(ok, status), b.error);
  EXPECT_EQ(std::u16string(bout16.data(), bo16), b.units);
  EXPECT_EQ(static_cast<size_t>(bp - bytes.data()), b.cursor);

  std::vector<char> bout8(room8 + 1);
  char* bo8 = bout8.data();
  bp = bytes.data() + 3;
  status = U_USING_DEFAULT_WARNING;
  ok = btk_esc_decode_bytes_utf8(&status, &bo8, bout8.data() + room8, &bp, bend);
  EXPECT_EQ(icu_error(ok, status), b.error8);
  EXPECT_EQ(std::string(bout8.data(), bo8), b.utf8);
  EXPECT_EQ(static_cast<size_t>(bp - bytes.data()), b.cursor8);

  int64_t bcount = -1;
  bp = bytes.data() + 3;
  status = U_USING_DEFAULT_WARNING;
  ok = btk_esc_count_bytes_utf16(&status, &bcount, &bp, bend);
  EXPECT_EQ(icu_error(ok, status), c16);
  bp = bytes.data() + 3;
  status = U_USING_DEFAULT_WARNING;
  ok = btk_esc_count_bytes_utf8(&status, &bcount, &bp, bend);
  EXPECT_EQ(icu_error(ok, status), c8);
  EXPECT_EQ(bcount, count);
  return b;
}

Body decode_all(const std::string& text, size_t room16 = 64, size_t room8 = 64) {
  return decode_all(byte_units(text), room16, room8);
}

TEST(EscapeAlphabet, IndexTableInvertsTheAlphabet) {
  EXPECT_EQ(std::string(btk_escape_alphabet), "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  for (int code = 0; code < 128; ++code) {
    const char* at = strchr(btk_escape_alphabet, code);
    const int expected =
        code != 0 && at != nullptr ? static_cast<int>(at - btk_escape_alphabet) : BTK_ESCAPE_NOT_ALPHABET;
    EXPECT_EQ(btk_escape_alphabet_index[code], expected) << code;
  }
}

TEST(EscapeBody, EuroSignAndSupplementaryCharacter) {
  EXPECT_EQ(escape_of(u"\u20AC"), "=%%%74B%=");
  EXPECT_EQ(escape_of(u"\U0001F600"), "=%%%q0SrF-%=");

  Body b = decode_all(std::string("=%%%74B%="));
  EXPECT_EQ(b.error, Error::kNone);
  EXPECT_EQ(b.units, u"\u20AC");
  EXPECT_EQ(b.utf8, "\xE2\x82\xAC");
  EXPECT_EQ(b.cursor, 7u);  // on the '%' of "%="

  b = decode_all(std::string("=%%%q0SrF-%="));
  EXPECT_EQ(b.error, Error::kNone);
  EXPECT_EQ(b.units, std::u16string({0xD83D, 0xDE00}));
  EXPECT_EQ(b.utf8, "\xF0\x9F\x98\x80");
  EXPECT_EQ(b.cursor, 10u);
}

TEST(EscapeBody, WhereDecodingStops) {
  struct Case {
    const char* name;
    std::u16string text;
    Error error;
    size_t cursor;
    std::u16string units;
  } cases[] = {
      {"lone low surrogate", u"=%%%rF-%=", Error::kInvalid, 4, u""},
      {"lone high surrogate is dropped", u"=%%%q0S%=", Error::kNone, 7, u""},
      {"high then an ordinary unit", u"=%%%q0S74B%=", Error::kInvalid, 7, u""},
      {"two highs", u"=%%%q0Sq0SrF-%=", Error::kInvalid, 7, u""},
      {"text before a broken pair is kept", u"=%%%74BrF-%=", Error::kInvalid, 7, u"\u20AC"},
      {"empty body", u"=%%%%=", Error::kNone, 4, u""},
      {"stops on the second character of a triple", u"=%%%7%=", Error::kNone, 5, u""},
      {"stops on the third character of a triple", u"=%%%74%=", Error::kNone, 6, u""},
      {"second character outside the first 32", u"=%%%7a3%=", Error::kNone, 5, u""},
      {"two units", u"=%%%74B74B%=", Error::kNone, 10, u"\u20AC\u20AC"},
      {"body runs to the end of the input", u"=%%%74B", Error::kNone, 7, u"\u20AC"},
      {"input ends inside a triple", u"=%%%74", Error::kNone, 6, u""},
      {"prefix alone", u"=%%%", Error::kNone, 4, u""},
      {"a unit above 0x7F is never an alphabet character", u"=%%%7\u00E9B%=", Error::kNone, 5, u""},
      {"nor is one whose low byte is", u"=%%%7\u0134B%=", Error::kNone, 5, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Body b = decode_all(c.text);
    EXPECT_EQ(b.error, c.error);
    EXPECT_EQ(b.cursor, c.cursor);
    EXPECT_EQ(b.units, c.units);
  }
  // The same stop in byte text for a byte of 0x80 or more.
  const std::string text = "=%%%7\xC3\xA9";
  const char* p = text.data() + 3;
  int32_t status = 0;
  int64_t count = -1;
  EXPECT_TRUE(btk_esc_count_bytes_utf16(&status, &count, &p, text.data() + text.size()));
  EXPECT_EQ(p, text.data() + 5);
  EXPECT_EQ(count, 0);
}

TEST(EscapeBody, EveryUnitRoundTrips) {
  // Every unit outside the surrogates, and supplementary characters as
  // pairs; UTF-8 results checked against iconv.
  iconv_peer::Converter to_utf8("UTF-8", "UTF-16LE");
  ASSERT_TRUE(to_utf8.ok());
  std::vector<std::u16string> chars;
  for (uint32_t u = 0; u < 0x10000; ++u)
    if (u < 0xD800 || u > 0xDFFF) chars.push_back(std::u16string(1, static_cast<char16_t>(u)));
  for (uint32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x3FF)
    chars.push_back(
        {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 | (cp & 0x3FF))});
  for (const std::u16string& c : chars) {
    const std::string text = escape_of(c);
    const char* p = text.data() + 3;
    const char* const end = text.data() + text.size();
    char16_t out16[4];
    char16_t* o16 = out16;
    int32_t status = 0;
    ASSERT_TRUE(btk_esc_decode_bytes_utf16(&status, &o16, out16 + 4, &p, end)) << text;
    ASSERT_EQ(std::u16string(out16, o16), c) << text;
    ASSERT_EQ(p, end - 2);

    char out8[8];
    char* o8 = out8;
    p = text.data() + 3;
    ASSERT_TRUE(btk_esc_decode_bytes_utf8(&status, &o8, out8 + 8, &p, end)) << text;
    const iconv_peer::Result peer = to_utf8.run(c.data(), c.size() * 2);
    ASSERT_EQ(peer.error, 0);
    ASSERT_EQ(std::string(out8, o8), peer.out) << text;
  }
}

TEST(EscapeBody, Utf8ResultsUseTheShortestForm) {
  // Deliberate departure: units below U+0080 decode to their one-byte form,
  // not to a two-byte (overlong) form that no strict UTF-8 reader accepts.
  Body b = decode_all(std::string("=%%%-10%="));
  EXPECT_EQ(b.units, u"A");
  EXPECT_EQ(b.utf8, "A");
  b = decode_all(std::string("=%%%---%="));
  EXPECT_EQ(b.units, std::u16string(1, u'\0'));
  EXPECT_EQ(b.utf8, std::string(1, '\0'));
  b = decode_all(escape_of(u"A\u00E9"));
  EXPECT_EQ(b.utf8, "A\xC3\xA9");
}

TEST(EscapeBody, OutputsKeepOneElementForTheTerminator) {
  struct Case {
    const char* name;
    std::string text;
    size_t room16, room8;
    Error error;  // both outputs run out at the same character
    size_t cursor;
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {"one unit, no spare", "=%%%74B%=", 1, 3, Error::kNoRoom, 4, u"", ""},
      {"one unit, a spare", "=%%%74B%=", 2, 4, Error::kNone, 7, u"\u20AC", "\xE2\x82\xAC"},
      {"pair, no spare", "=%%%q0SrF-%=", 2, 4, Error::kNoRoom, 4, u"", ""},
      {"pair, a spare", "=%%%q0SrF-%=", 3, 5, Error::kNone, 10, {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {"second unit without a spare", "=%%%74B74B%=", 2, 6, Error::kNoRoom, 7, u"\u20AC", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Body b = decode_all(c.text, c.room16, c.room8);
    EXPECT_EQ(b.error, c.error);
    EXPECT_EQ(b.cursor, c.cursor);
    EXPECT_EQ(b.units, c.units);
    EXPECT_EQ(b.error8, c.error);
    EXPECT_EQ(b.cursor8, c.cursor);
    EXPECT_EQ(b.utf8, c.utf8);
  }
}

}  // namespace
