// UTF-8 decoding: single sequences, spans, counting and the bounded form,
// with glibc iconv as the peer for what is legal and where decoding stops.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/encoding/utf/utf_primitives.h"
#include "tests/support/iconv_peer.h"

namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::u16string utf16_of(uint32_t cp) {
  if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
  return {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 | (cp & 0x3FF))};
}

// What the span decoder did with a whole text given ample output room.
struct Decoded {
  int32_t result;
  size_t consumed;
  std::u16string units;
};

Decoded decode_span(const std::string& text) {
  std::vector<char16_t> out(text.size() + 1);
  char16_t* o = out.data();
  const char* p = text.data();
  const int32_t result = btk_utf8_to_utf16_span(&o, out.data() + out.size(), &p, text.data() + text.size());
  return {result, static_cast<size_t>(p - text.data()), std::u16string(out.data(), o)};
}

// The span decoder, the validating counter and iconv must agree on the
// text: legal or not, where they stop, and the units before the stop.
void expect_agrees_with_iconv(const std::string& text) {
  SCOPED_TRACE(testing::PrintToString(text));
  const iconv_peer::Result peer = iconv_peer::utf8_to_utf16le(text);
  ASSERT_NE(peer.error, -1);
  const std::u16string peer_units = iconv_peer::units_of(peer.out);
  const Decoded d = decode_span(text);
  EXPECT_EQ(d.units, peer_units);
  EXPECT_EQ(d.consumed, peer.consumed);
  if (peer.error == 0) {
    EXPECT_GE(d.result, 0);
  } else {
    // iconv tells a sequence cut short by the end (EINVAL) from an illegal
    // one (EILSEQ); both are illegal here.
    EXPECT_EQ(d.result, BTK_UTF_ILLEGAL);
  }

  int64_t count = 0;
  const char* p = text.data();
  const int32_t checked = btk_utf8_check_count(&count, &p, text.data() + text.size());
  EXPECT_EQ(checked, d.result);
  EXPECT_EQ(count, static_cast<int64_t>(peer_units.size()));
  EXPECT_EQ(static_cast<size_t>(p - text.data()), peer.consumed);
}

TEST(Utf8Sequence, EveryLeadAndSecondByteAgreesWithIconv) {
  // Sweeps every lead byte from 0x80 and every second byte, with third and
  // fourth bytes on and around the continuation range; iconv, allowed to
  // write one UTF-32 character, tells whether the first sequence is legal
  // and how long it is.
  iconv_peer::Converter peer("UTF-32LE", "UTF-8");
  ASSERT_TRUE(peer.ok());
  const unsigned char thirds[] = {0x41, 0x80, 0xBF, 0xC0};
  const unsigned char fourths[] = {0x00, 0x80, 0xBF};
  int legal = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0; second <= 0xFF; ++second) {
      for (unsigned char third : thirds) {
        for (unsigned char fourth : fourths) {
          const char seq[4] = {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                               static_cast<char>(fourth)};
          const iconv_peer::Result r = peer.run(seq, 4, 4);
          uint32_t cp = 0xFFFFFFFF;
          const int32_t used = btk_utf8_seq_to_ucs4(&cp, seq, 4);
          char16_t units[2] = {0, 0};
          const int32_t used16 = btk_utf8_seq_to_utf16(units, 2, seq, 4);
          if (r.out.size() == 4) {
            uint32_t peer_cp;
            memcpy(&peer_cp, r.out.data(), 4);
            ASSERT_EQ(used, static_cast<int32_t>(r.consumed)) << std::hex << lead << " " << second;
            ASSERT_EQ(cp, peer_cp) << std::hex << lead << " " << second;
            ASSERT_EQ(used16, used);
            ASSERT_EQ(std::u16string(units, used == 4 ? 2 : 1), utf16_of(cp));
            ++legal;
          } else {
            ASSERT_EQ(used, BTK_UTF_ILLEGAL) << std::hex << lead << " " << second << " " << int(third);
            ASSERT_EQ(used16, BTK_UTF_ILLEGAL);
          }
          ASSERT_EQ(btk_utf8_seq_to_ucs4_nul(nullptr, seq, 4), used);
          ASSERT_EQ(btk_utf8_seq_to_utf16_nul(nullptr, 2, seq, 4), used16);
        }
      }
    }
  }
  EXPECT_GT(legal, 1000);  // the sweep did reach legal sequences
}

TEST(Utf8Sequence, AByteCountShortOfTheLeadIsIllegal) {
  for (const std::string& seq : {bytes({0xC3, 0xA9}), bytes({0xE2, 0x82, 0xAC}), bytes({0xF0, 0x9F, 0x98, 0x80})}) {
    ASSERT_EQ(btk_utf8_seq_to_ucs4(nullptr, seq.data(), static_cast<int32_t>(seq.size())),
              static_cast<int32_t>(seq.size()));
    for (size_t n = 0; n < seq.size(); ++n) {
      // iconv calls the same bytes an incomplete sequence.
      EXPECT_EQ(iconv_peer::convert("UTF-16LE", "UTF-8", seq.data(), n).error, n == 0 ? 0 : EINVAL);
      EXPECT_EQ(btk_utf8_seq_to_ucs4(nullptr, seq.data(), static_cast<int32_t>(n)), BTK_UTF_ILLEGAL) << n;
      EXPECT_EQ(btk_utf8_seq_to_utf16(nullptr, 2, seq.data(), static_cast<int32_t>(n)), BTK_UTF_ILLEGAL) << n;
    }
  }
  // Bytes below the lead range are the caller's to copy.
  EXPECT_EQ(btk_utf8_seq_to_ucs4(nullptr, "A", 1), BTK_UTF_ILLEGAL);
}

TEST(Utf8Sequence, RoomIsTestedAfterLegality) {
  const std::string grin = bytes({0xF0, 0x9F, 0x98, 0x80});
  char16_t out[2] = {0, 0};
  EXPECT_EQ(btk_utf8_seq_to_utf16(out, 1, grin.data(), 4), BTK_UTF_NO_ROOM);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(btk_utf8_seq_to_utf16(out, 2, grin.data(), 4), 4);
  EXPECT_EQ(out[0], 0xD83D);
  EXPECT_EQ(out[1], 0xDE00);
  // Above U+10FFFF: illegal even without room.
  EXPECT_EQ(btk_utf8_seq_to_utf16(out, 1, bytes({0xF4, 0x90, 0x80, 0x80}).data(), 4), BTK_UTF_ILLEGAL);
  // Deliberate departure: a one-unit sequence with no room at all is refused
  // rather than written past the given area.
  EXPECT_EQ(btk_utf8_seq_to_utf16(out, 0, bytes({0xC3, 0xA9}).data(), 2), BTK_UTF_NO_ROOM);
}

TEST(Utf8Sequence, ZeroRefusingTwinsStopAtTheZero) {
  // The sequence ends the heap block, and the byte count is open: any read
  // past the zero would be an overflow.
  for (const std::string& seq : {bytes({0xE2, 0x00}), bytes({0xF0, 0x9F, 0x00}), bytes({0xC3, 0x00})}) {
    char* block = static_cast<char*>(malloc(seq.size()));
    memcpy(block, seq.data(), seq.size());
    uint32_t cp = 0;
    char16_t unit = 0;
    EXPECT_EQ(btk_utf8_seq_to_ucs4_nul(&cp, block, 0x7FFFFFFF), BTK_UTF_ILLEGAL);
    EXPECT_EQ(btk_utf8_seq_to_utf16_nul(&unit, 1, block, 0x7FFFFFFF), BTK_UTF_ILLEGAL);
    free(block);
  }
  EXPECT_EQ(btk_utf8_seq_to_utf16_nul(nullptr, 2, "\xC3\xA9", 1), BTK_UTF_ILLEGAL);
  EXPECT_EQ(btk_utf8_seq_to_utf16_nul(nullptr, 2, "\xC3\xA9", 0x7FFFFFFF), 2);
}

TEST(Utf8Span, NamedFormsAgreeWithIconv) {
  const std::string cases[] = {
      "",
      "plain ASCII",
      bytes({'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 'z'}),
      // Boundaries of each length, all legal.
      bytes({0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xEF, 0xBF, 0xBF}),
      bytes({0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF}),
      // Overlong forms.
      bytes({'a', 0xC0, 0x80}),
      bytes({'a', 0xC1, 0xBF}),
      bytes({'a', 0xE0, 0x80, 0x80}),
      bytes({'a', 0xE0, 0x9F, 0xBF}),
      bytes({'a', 0xF0, 0x80, 0x80, 0x80}),
      bytes({'a', 0xF0, 0x8F, 0xBF, 0xBF}),
      // Encoded surrogates: a high one, a low one, and a pair.
      bytes({'a', 0xED, 0xA0, 0x80}),
      bytes({'a', 0xED, 0xBF, 0xBF}),
      bytes({'a', 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}),
      // Out of range: above U+10FFFF, and the lead bytes F5 to FF.
      bytes({'a', 0xF4, 0x90, 0x80, 0x80}),
      bytes({'a', 0xF5, 0x80, 0x80, 0x80}),
      bytes({'a', 0xF7, 0xBF, 0xBF, 0xBF}),
      bytes({'a', 0xF8, 0x88, 0x80, 0x80, 0x80}),
      bytes({'a', 0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}),
      bytes({'a', 0xFE}),
      bytes({'a', 0xFF}),
      // Stray continuation bytes.
      bytes({'a', 0x80}),
      bytes({'a', 0xBF, 'b'}),
      // Cut short by the end of the input, and by a byte that is not a
      // continuation byte.
      bytes({'a', 0xC3}),
      bytes({'a', 0xE2, 0x82}),
      bytes({'a', 0xF0, 0x9F, 0x98}),
      bytes({'a', 0xE2, 0x82, 'b'}),
      bytes({'a', 0xF0, 0x9F, 0x98, 0xC3, 0xA9}),
      // A zero byte in a span is an ordinary character.
      std::string("a\0b", 3),
  };
  for (const std::string& text : cases) expect_agrees_with_iconv(text);
}

TEST(Utf8Span, RandomTextAgreesWithIconv) {
  // Short texts drawn from bytes that make every kind of sequence likely.
  const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<size_t> pick(0, sizeof pool - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text.push_back(static_cast<char>(pool[pick(rng)]));
    expect_agrees_with_iconv(text);
  }
}

TEST(Utf8Span, ResultIsTheLengthOfTheLastMultiByteSequence) {
  EXPECT_EQ(decode_span("ab").result, 0);
  EXPECT_EQ(decode_span(bytes({'a', 0xE2, 0x82, 0xAC, 'b'})).result, 3);
  EXPECT_EQ(decode_span(bytes({0xF0, 0x9F, 0x98, 0x80, 'a'})).result, 4);

  int64_t count = 5;  // an accumulator adds to what it holds
  const std::string text = bytes({0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9, 'x'});
  const char* p = text.data();
  EXPECT_EQ(btk_utf8_check_count(&count, &p, text.data() + text.size()), 2);
  EXPECT_EQ(count, 5 + 4);
}

TEST(Utf8Span, StopsWhereTheOutputEnds) {
  const std::string text = bytes({'a', 'b', 0xF0, 0x9F, 0x98, 0x80});
  char16_t out[4] = {};
  char16_t* o = out;
  const char* p = text.data();
  // Two units of room: "ab" fits exactly and the span stops without error.
  EXPECT_EQ(btk_utf8_to_utf16_span(&o, out + 2, &p, text.data() + text.size()), 0);
  EXPECT_EQ(o - out, 2);
  EXPECT_EQ(p - text.data(), 2);
  // One more unit: the pair does not fit; both cursors stay on it.
  EXPECT_EQ(btk_utf8_to_utf16_span(&o, out + 3, &p, text.data() + text.size()), BTK_UTF_NO_ROOM);
  EXPECT_EQ(o - out, 2);
  EXPECT_EQ(p - text.data(), 2);
}

// One character: its UTF-8 bytes and, from iconv, its UTF-16 units.
struct Utf8Char {
  std::string utf8;
  std::u16string utf16;
};

std::vector<Utf8Char> chars_of(std::initializer_list<std::string> list) {
  std::vector<Utf8Char> chars;
  for (const std::string& s : list) chars.push_back({s, iconv_peer::units_of(iconv_peer::utf8_to_utf16le(s).out)});
  return chars;
}

TEST(Utf8Bounded, EveryCapacityKeepsOneUnitForTheTerminator) {
  const std::vector<Utf8Char> chars = chars_of({"a", bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0xC3, 0xA9}),
                                                bytes({0xE2, 0x82, 0xAC}), bytes({0xF0, 0x90, 0x80, 0x80}), "z"});
  std::string text;
  size_t total_units = 0;
  for (const Utf8Char& c : chars) {
    text += c.utf8;
    total_units += c.utf16.size();
  }
  for (size_t capacity = 1; capacity <= total_units + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    // Whole characters while one unit stays free; the next character is
    // taken back when it would fill the area exactly (byte cursor behind
    // it), or refused when it does not fit at all (byte cursor on it).
    std::u16string expected;
    size_t byte_cursor = 0;
    int32_t expected_status = 0;
    for (const Utf8Char& c : chars) {
      const size_t room = capacity - expected.size();
      if (c.utf16.size() < room) {
        expected += c.utf16;
        byte_cursor += c.utf8.size();
        expected_status = static_cast<int32_t>(c.utf8.size());
        continue;
      }
      expected_status = BTK_UTF_NO_ROOM;
      if (c.utf16.size() == room) byte_cursor += c.utf8.size();
      break;
    }
    std::vector<char16_t> out(capacity, u'#');
    char16_t* o = out.data();
    const char* p = text.data();
    int32_t status = 99;
    const bool ok = btk_utf8_to_utf16_bounded(&status, &o, out.data() + capacity, &p, text.data() + text.size());
    EXPECT_EQ(status, expected_status);
    EXPECT_EQ(ok, expected_status >= 0);
    EXPECT_EQ(std::u16string(out.data(), o), expected);
    EXPECT_EQ(static_cast<size_t>(p - text.data()), byte_cursor);
    EXPECT_LT(o, out.data() + capacity);
  }
}

// Long runs of three-byte and of four-byte characters, which the decoder
// takes two at a time, with one other piece at every place of the run:
// legal ones (ASCII, two, three and four bytes, the edges of the ranges)
// and illegal ones (overlong forms, encoded surrogates, code points above
// U+10FFFF, cut sequences, stray bytes). The span and the counter agree
// with iconv; the span at every output size and the bounded form at every
// capacity keep whole characters (the bounded form one unit free), and
// neither writes past the output.
void runs_with_one_piece_anywhere(const std::vector<Utf8Char>& run_chars, const std::vector<Utf8Char>& legal,
                                  const std::vector<std::string>& illegal) {
  std::mt19937 rng(1403);
  for (int run = 2; run <= 24; run += 3) {
    for (int at = 0; at <= run; ++at) {
      std::vector<Utf8Char> chars;
      for (int i = 0; i < run; ++i) chars.push_back(run_chars[rng() % run_chars.size()]);
      std::string before, after;
      for (int i = 0; i < run; ++i) (i < at ? before : after) += chars[(size_t)i].utf8;
      for (const std::string& bad : illegal) expect_agrees_with_iconv(before + bad + after);
      for (const Utf8Char& piece : legal) {
        std::vector<Utf8Char> all(chars.begin(), chars.begin() + at);
        all.push_back(piece);
        all.insert(all.end(), chars.begin() + at, chars.end());
        std::string text;
        size_t units = 0;
        for (const Utf8Char& c : all) {
          text += c.utf8;
          units += c.utf16.size();
        }
        expect_agrees_with_iconv(text);
        for (size_t capacity = 1; capacity <= units + 1; ++capacity) {
          // What fits: whole characters, all `capacity` units for the
          // span, one fewer for the bounded form.
          std::u16string expected, expected_bounded;
          size_t consumed = 0, consumed_bounded = 0;
          for (const Utf8Char& c : all) {
            if (expected.size() + c.utf16.size() > capacity) break;
            expected += c.utf16;
            consumed += c.utf8.size();
            if (expected.size() < capacity) {
              expected_bounded = expected;
              consumed_bounded = consumed;
            }
          }
          std::vector<char16_t> out(capacity);
          char16_t* o = out.data();
          const char* p = text.data();
          const int32_t result = btk_utf8_to_utf16_span(&o, out.data() + capacity, &p, text.data() + text.size());
          ASSERT_EQ(std::u16string(out.data(), o), expected) << "span, capacity " << capacity;
          ASSERT_EQ(static_cast<size_t>(p - text.data()), consumed) << "span, capacity " << capacity;
          ASSERT_EQ(result == BTK_UTF_NO_ROOM, expected.size() + 1 == capacity && consumed < text.size())
              << "span, capacity " << capacity;

          o = out.data();
          p = text.data();
          int32_t status = 0;
          btk_utf8_to_utf16_bounded(&status, &o, out.data() + capacity, &p, text.data() + text.size());
          ASSERT_EQ(std::u16string(out.data(), o), expected_bounded) << "capacity " << capacity;
          ASSERT_EQ(status < 0, expected_bounded.size() < units) << "capacity " << capacity;
          if (status >= 0) {
            ASSERT_EQ(static_cast<size_t>(p - text.data()), consumed_bounded);
          }
        }
      }
    }
  }
}

TEST(Utf8Span, RunsOfThreeByteCharactersWithOnePieceAnywhere) {
  runs_with_one_piece_anywhere(
      chars_of({bytes({0xE4, 0xB8, 0xAD}), bytes({0xE5, 0x85, 0xAD}), bytes({0xE8, 0xA7, 0x92}),
                bytes({0xEC, 0x95, 0x88}), bytes({0xE1, 0x80, 0x80})}),
      chars_of({"a", bytes({0xC3, 0xA9}), bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0xE0, 0xA0, 0x80}),
                bytes({0xED, 0x9F, 0xBF}), bytes({0xEE, 0x80, 0x80}), bytes({0xEF, 0xBF, 0xBF})}),
      {bytes({0xE0, 0x80, 0x80}), bytes({0xE0, 0x9F, 0xBF}), bytes({0xED, 0xA0, 0x80}), bytes({0xED, 0xBF, 0xBF}),
       bytes({0xE4, 0xB8, 'x'}), bytes({0x80}), bytes({0xC0, 0x80}), bytes({0xE4, 0xB8})});
}

TEST(Utf8Span, RunsOfFourByteCharactersWithOnePieceAnywhere) {
  const std::vector<Utf8Char> four =
      chars_of({bytes({0xF0, 0x9F, 0x98, 0x80}), bytes({0xF0, 0x9F, 0x9A, 0x80}), bytes({0xF0, 0x9F, 0xA7, 0xA9}),
                bytes({0xF0, 0x90, 0x80, 0x80}), bytes({0xF4, 0x8F, 0xBF, 0xBF}), bytes({0xF3, 0xA0, 0x80, 0x81})});
  const std::vector<std::string> illegal = {bytes({0xF0, 0x80, 0x80, 0x80}),
                                            bytes({0xF0, 0x8F, 0xBF, 0xBF}),
                                            bytes({0xF4, 0x90, 0x80, 0x80}),
                                            bytes({0xF5, 0x80, 0x80, 0x80}),
                                            bytes({0xF7, 0xBF, 0xBF, 0xBF}),
                                            bytes({0xF8, 0x88, 0x80, 0x80}),
                                            bytes({0xF0, 0x9F, 0x98}),
                                            bytes({0xF0, 0x9F}),
                                            bytes({0xF0}),
                                            bytes({0xF0, 0x9F, 0x98, 'x'}),
                                            bytes({0xF0, 0x9F, 'x', 0x80}),
                                            bytes({0xF0, 0xC0, 0x98, 0x80}),
                                            bytes({0x80, 0x80, 0x80, 0x80}),
                                            bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})};
  std::vector<Utf8Char> legal = chars_of({"a", bytes({0xC3, 0xA9}), bytes({0xE4, 0xB8, 0xAD})});
  legal.insert(legal.end(), four.begin(), four.end());
  runs_with_one_piece_anywhere(four, legal, illegal);
  // ASCII runs, where a byte makes a unit, so that a four-byte character
  // meets an output with room for one unit of its two.
  runs_with_one_piece_anywhere(chars_of({"a", "b"}), four, illegal);
}

TEST(Utf8Span, RunsOfTwoByteCharactersWithOnePieceAnywhere) {
  const std::vector<Utf8Char> two = chars_of(
      {bytes({0xC3, 0xA9}), bytes({0xC2, 0x80}), bytes({0xDF, 0xBF}), bytes({0xD0, 0x96}), bytes({0xCE, 0xA9})});
  const std::vector<std::string> illegal = {
      bytes({0xC0, 0x80}), bytes({0xC1, 0xBF}), bytes({0xC3}), bytes({0xC3, 'x'}),  bytes({0xC3, 0xC3}),
      bytes({0x80}),       bytes({0xBF, 0x80}), bytes({0xDF}), bytes({0xE0, 0x80}), bytes({0xED, 0xA0, 0x80})};
  std::vector<Utf8Char> legal = chars_of({"a", bytes({0xE4, 0xB8, 0xAD}), bytes({0xF0, 0x9F, 0x98, 0x80})});
  legal.insert(legal.end(), two.begin(), two.end());
  runs_with_one_piece_anywhere(two, legal, illegal);
  // Latin text: ASCII with a two-byte character now and then.
  runs_with_one_piece_anywhere(chars_of({"a", "b", "c", bytes({0xC3, 0xA9})}), two, illegal);
}

TEST(Utf8Bounded, StatusCases) {
  struct Case {
    const char* name;
    std::string text;
    size_t capacity;
    int32_t status;
    std::u16string written;
    size_t byte_cursor;
  } cases[] = {
      {"nothing to convert", "", 4, 0, u"", 0},
      {"last character one byte", bytes({0xC3, 0xA9, 'a'}), 4, 1, u"\u00E9a", 3},
      {"last character three bytes", bytes({'a', 0xE2, 0x82, 0xAC}), 4, 3, u"a\u20AC", 4},
      {"pair into two units is taken back", bytes({0xF0, 0x9F, 0x98, 0x80}), 2, BTK_UTF_NO_ROOM, u"", 4},
      {"illegal sequence after text", bytes({'a', 0xED, 0xA0, 0x80, 'b'}), 8, BTK_UTF_ILLEGAL, u"a", 1},
      {"no room on entry", "a", 0, BTK_UTF_NO_ROOM, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t out[8];
    char16_t* o = out;
    const char* p = c.text.data();
    int32_t status = 99;
    EXPECT_EQ(btk_utf8_to_utf16_bounded(&status, &o, out + c.capacity, &p, c.text.data() + c.text.size()),
              c.status >= 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(std::u16string(out, o), c.written);
    EXPECT_EQ(static_cast<size_t>(p - c.text.data()), c.byte_cursor);
  }
}

}  // namespace
