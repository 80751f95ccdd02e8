// Escape runs in UTF-8 text: the scanner's limits, and copying runs into
// bounded outputs that must stay well formed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/encoding/escapes/inband_escape.h"

namespace {

// Exercises a scanner and three copiers for escape runs, which are an opening 0x01, at most 17
// characters and a closing 0x02. The helpers build runs, and each test compares the return value,
// the moved cursor and the bytes or units written. The copy tests step the capacity through full,
// nearly full and tiny outputs, with one guard element past the end to show an overrun. Shortened
// UTF-8 output is finally fed back to the scanner, which ties the copiers' idea of a run to the
// scanner's.
std::string letters(size_t n) { return std::string(n, 'a'); }

// The run markers around a body.
template <typename String>
String run_of(const String& body) {
  // The parentheses matter: they mean one element of value 0x01, where braces would make a list of
  // two.
  String run(1, 0x01);
  run += body;
  run.push_back(0x02);
  return run;
}

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

// On success the cursor rests on the closing marker, otherwise on the first byte that could not be
// accepted. Limits count characters, not bytes: 17 two-byte characters put the marker at 1 + 34 =
// 35, and with 18 the scan stops at 35 too, on the lead byte of the extra one.
TEST(RunScan, RecognisesRunsUpToSeventeenCharacters) {
  const std::string c285 = "\xC2\x85";
  struct Case {
    const char* name;
    std::string text;
    bool run;
    size_t cursor;
  } cases[] = {
      {"17 letters", run_of(letters(17)), true, 18},
      {"18 letters", run_of(letters(18)), false, 18},
      {"17 two-byte characters", run_of(repeat("\xC2\x80", 17)), true, 35},
      {"18 two-byte characters", run_of(repeat("\xC2\x80", 18)), false, 35},
      {"16 letters and U+0085", run_of(letters(16) + c285), true, 19},
      {"empty run", "\x01\x02", true, 1},
      {"U+0085 inside", run_of(c285), true, 3},
      {"U+00E9 is not a run character", "\x01\xC3\xA9\x02", false, 1},
      {"U+00A0 is not a run character", "\x01\xC2\xA0\x02", false, 1},
      {"space and DEL are", "\x01 \x7F\x02", true, 3},
      {"a control character is not",
       "\x01"
       "a\x1F\x02",
       false, 2},
      {"a second opening marker is not",
       "\x01"
       "a\x01\x02",
       false, 2},
      {"two-byte character cut by the end",
       "\x01"
       "a\xC2",
       false, 2},
      {"no closing marker before the end",
       "\x01"
       "ab",
       false, 3},
      {"cursor not on an opening marker", "a\x02", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact-size heap copy, so a read past the end is caught.
    const std::vector<char> text(c.text.begin(), c.text.end());
    const char* cursor = text.data();
    EXPECT_EQ(btk_run_scan_utf8(&cursor, text.data() + text.size()), c.run);
    EXPECT_EQ(static_cast<size_t>(cursor - text.data()), c.cursor);
  }
}

std::u16string units_of_bytes(const std::string& s) {
  std::u16string u;
  // Taking the bytes as unsigned keeps 0x80 and above from sign-extending, which would turn 0x85
  // into 0xFF85.
  for (unsigned char b : s) u.push_back(b);
  return u;
}

TEST(RunCopyToUtf16, ClosesShortOnEveryCapacity) {
  // A 17-character run with a two-byte character last: 19 units.
  const std::string run = run_of(letters(16) + "\xC2\x9F");
  const std::u16string whole = run_of(units_of_bytes(letters(16)) + u"\u009F");
  // Runs to 21 so that both failure at exactly 19 units and success from 20 are covered; the copy
  // needs one unit to spare.
  for (size_t capacity = 0; capacity <= whole.size() + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    std::vector<char16_t> out(capacity + 1, u'#');
    char16_t* o = out.data();
    const bool ok = btk_run_copy_utf8_to_utf16(&o, out.data() + capacity, run.data(), run.data() + run.size());
    std::u16string expected;
    if (capacity > whole.size()) {
      expected = whole;
    } else if (capacity >= 4) {
      // All but the last two units that fit, then the closing marker.
      expected = whole.substr(0, capacity - 2) + u"\x02";
    }
    EXPECT_EQ(ok, capacity > whole.size());
    // The output is not terminated, so its length comes from the advanced pointer.
    EXPECT_EQ(std::u16string(out.data(), o), expected);
    EXPECT_EQ(out[capacity], u'#');
  }
}

TEST(RunCopyToUtf16, SixCharacterRunIntoFiveUnits) {
  // The literal is split because a hex escape takes every hex digit after it, and "abcd" would be
  // read as part of \x01.
  const std::string run =
      "\x01"
      "abcd\x02";
  char16_t out[5];
  char16_t* o = out;
  EXPECT_FALSE(btk_run_copy_utf8_to_utf16(&o, out + 5, run.data(), run.data() + run.size()));
  EXPECT_EQ(std::u16string(out, o),
            u"\x01"
            u"ab\x02");
  // Five units would hold 01 a b c d; the last two give way to the marker, leaving four written
  // and one unused.
  EXPECT_EQ(o, out + 4);
}

// Copies a run given as values through both UTF-8 copiers, which must agree.
struct Copied {
  bool ok;
  std::string bytes;
};

// Values in the run must fit in one byte, since the second copier gets each unit narrowed to a
// char.
Copied copy_to_utf8(const std::u16string& run, size_t capacity) {
  std::vector<char> out(capacity + 1, '#');
  char* o = out.data();
  const bool ok = btk_run_copy_utf16_to_utf8(&o, out.data() + capacity, run.data(), run.data() + run.size());
  const Copied from_units{ok, std::string(out.data(), o)};
  EXPECT_EQ(out[capacity], '#');

  std::string single;
  for (char16_t u : run) single.push_back(static_cast<char>(u));
  std::vector<char> out2(capacity + 1, '#');
  char* o2 = out2.data();
  const bool ok2 =
      btk_run_copy_bytes_to_utf8(&o2, out2.data() + capacity, single.data(), single.data() + single.size());
  EXPECT_EQ(ok2, ok);
  EXPECT_EQ(std::string(out2.data(), o2), from_units.bytes);
  EXPECT_EQ(out2[capacity], '#');
  return from_units;
}

// Traced for the first run at capacity 5: 01 41 C2 85 42 fills the output, 42 goes, then the pair
// C2 85 goes whole, and 02 closes it as 01 41 02. A pair is never split.
TEST(RunCopyToUtf8, ClosesShortAsTheRulesSay) {
  const std::u16string one =
      u"\x01"
      u"A\u0085B\x02";  // UTF-8: 01 41 C2 85 42 02
  const std::u16string two =
      u"\x01"
      u"AB\u0085\x02";  // UTF-8: 01 41 42 C2 85 02
  struct Case {
    const char* name;
    const std::u16string* run;
    size_t capacity;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"fits with a byte to spare", &one, 7, true,
       "\x01"
       "A\xC2\x85"
       "B\x02"},
      {"exactly full: the one-byte marker and the character before it go", &one, 6, false,
       "\x01"
       "A\xC2\x85\x02"},
      {"full after a one-byte character: it and the two-byte one before it go", &one, 5, false,
       "\x01"
       "A\x02"},
      {"full after a two-byte character: it goes", &one, 4, false,
       "\x01"
       "A\x02"},
      {"lead byte without room for its trail, three bytes in all", &one, 3, false, ""},
      {"two bytes", &one, 2, false, ""},
      {"no room", &one, 0, false, ""},
      {"lead byte dropped, then the last character", &two, 4, false,
       "\x01"
       "A\x02"},
      {"full after a two-byte character", &two, 5, false,
       "\x01"
       "AB\x02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Copied r = copy_to_utf8(*c.run, c.capacity);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.bytes, c.bytes);
  }
}

TEST(RunCopyToUtf8, ShortenedRunsStayRunsOnEveryCapacity) {
  const std::u16string runs[] = {
      run_of(units_of_bytes(letters(17))),
      u"\x01"
      u"a\u0080b\u0081c\u0082d\u009F\x02",
      u"\x01\u0085\u0085\u0085\u0085\u0085\x02",
      u"\x01\x02",
  };
  for (const std::u16string& run : runs) {
    std::string whole;
    // For U+0080 to U+00BF the UTF-8 trail byte equals the value itself, so C2 and the low byte
    // suffice here.
    for (char16_t u : run)
      whole +=
          u < 0x80 ? std::string(1, static_cast<char>(u)) : std::string{static_cast<char>(0xC2), static_cast<char>(u)};
    for (size_t capacity = 0; capacity <= whole.size() + 1; ++capacity) {
      SCOPED_TRACE(testing::Message() << whole.size() << " bytes into " << capacity);
      const Copied r = copy_to_utf8(run, capacity);
      EXPECT_EQ(r.ok, capacity > whole.size());
      if (r.ok) {
        EXPECT_EQ(r.bytes, whole);
        continue;
      }
      // An empty result is accepted for any capacity that fails; skipping it also keeps the size()
      // - 1 below from wrapping.
      if (r.bytes.empty()) continue;
      // Room for a terminator, and a shortened run that the scanner takes
      // as a run whose characters begin the original's.
      EXPECT_LT(r.bytes.size(), capacity);
      // The last byte is left out because it is the closing marker, which stands where the
      // original may have another character.
      EXPECT_EQ(whole.compare(0, r.bytes.size() - 1, r.bytes, 0, r.bytes.size() - 1), 0);
      const char* cursor = r.bytes.data();
      EXPECT_TRUE(btk_run_scan_utf8(&cursor, r.bytes.data() + r.bytes.size()));
      // The scan must end on the very last byte, so nothing trails the marker.
      EXPECT_EQ(cursor, r.bytes.data() + r.bytes.size() - 1);
    }
  }
}

}  // namespace
