/*
 * Holds the UTF-8 and UTF-16 converters to fixed pairs, ill-formed input, short output buffers and
 * iconv's answers. Well-formed text goes through to8 and to16, which measure with a null output
 * and then convert into a string of that size, expecting the same count both times. Refusals are
 * mainly checked on the measuring call, so bad input must be found even when nothing is written.
 * The dup forms take terminated strings instead of lengths and return memory that the caller
 * frees.
 */
#include <errno.h>
#include <iconv.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

// The marker for ill-formed text is no length, so it is caught before it can size the string; the
// caller's comparison then fails with a readable word.
std::string to8(const std::u16string& s) {
  size_t n = emu_utf16_to_utf8(s.data(), s.size(), nullptr, 0);
  if (n == EMU_UTF_INVALID) return "<invalid>";
  std::string out(n, '\0');
  // The output holds exactly n bytes, with none spare for a terminator.
  EXPECT_EQ(emu_utf16_to_utf8(s.data(), s.size(), out.data(), out.size()), n);
  return out;
}

std::u16string to16(const std::string& s) {
  size_t n = emu_utf8_to_utf16(s.data(), s.size(), nullptr, 0);
  if (n == EMU_UTF_INVALID) return u"<invalid>";
  std::u16string out(n, u'\0');
  EXPECT_EQ(emu_utf8_to_utf16(s.data(), s.size(), out.data(), out.size()), n);
  return out;
}

// The cases reach each UTF-8 length from one to four bytes, with U+FFFF and U+10FFFF as the last
// values of the three- and four-byte forms.
TEST(Utf, WellFormedTextConvertsBothWays) {
  const struct {
    std::u16string wide;
    std::string narrow;
  } cases[] = {
      {u"", ""},
      {u"plain", "plain"},
      {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
      {u"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {u"\uffff\U0010FFFF", "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // embedded NUL is data
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to8(c.wide), c.narrow);
    EXPECT_EQ(to16(c.narrow), c.wide);
  }
}

TEST(Utf, UnpairedSurrogatesAreRejected) {
  // A hex escape runs on over every hex digit after it; the x in the third case is none, so it
  // stays a character of its own.
  const std::u16string bad[] = {
      u"\xd800", u"a\xd800", u"\xd800x", u"\xdc00", u"\xdc00\xd800", u"\xd800\xd800\xdc00" /* high, then a pair */,
  };
  for (const auto& s : bad) EXPECT_EQ(emu_utf16_to_utf8(s.data(), s.size(), nullptr, 0), EMU_UTF_INVALID);
}

TEST(Utf, IllFormedUtf8IsRejected) {
  const std::string bad[] = {
      "\x80",              // stray continuation
      "\xc0\x80",          // overlong NUL
      "\xc1\xbf",          // overlong
      "\xe0\x80\x80",      // overlong 3-byte
      "\xf0\x80\x80\x80",  // overlong 4-byte
      "\xed\xa0\x80",      // encoded surrogate
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\xf5\x80\x80\x80",  // invalid lead
      "\xe4\xb8",          // truncated
      "a\xc3",             // truncated at the end
      "\xc3\x28",          // bad continuation
  };
  for (const auto& s : bad) EXPECT_EQ(emu_utf8_to_utf16(s.data(), s.size(), nullptr, 0), EMU_UTF_INVALID) << s;
}

// Latin text (ASCII with two-byte characters, long enough for the runs
// taken eight bytes at a time): an ill-formed sequence anywhere in it is
// refused, and every output size keeps whole characters, writes nothing
// past its end and reports the whole length.
TEST(Utf, LatinTextIsStrictAtEveryPlaceAndOutputSize) {
  // The literal is split where a hex escape is followed by e or c, which would otherwise be read
  // as further digits of the escape.
  const std::string latin =
      "Gr\xc3\xb6\xc3\x9f"
      "e der Sechskantschraube, \xc3\xa9"
      "crou \xc3\xa0 embase \xc3\xb1";
  const std::u16string wide = u"Gr\u00f6\u00dfe der Sechskantschraube, \u00e9crou \u00e0 embase \u00f1";
  ASSERT_EQ(to16(latin), wide);
  const std::string bad[] = {"\xc0\x80", "\xc1\xbf", "\xc3",         "\xc3\x28",     "\xc3\xc3",
                             "\x80",     "\xdf",     "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
  for (const std::string& b : bad) {
    for (size_t at = 0; at <= latin.size(); ++at) {
      // Only character starts and the end are used: place 3 lies between C3 and B6 and is passed
      // over, so the inserted bytes are the text's only fault. A lone lead such as C3 also stays
      // cut short, as no continuation byte follows it.
      if (at > 0 && at < latin.size() && (static_cast<unsigned char>(latin[at]) & 0xC0) == 0x80) continue;
      const std::string text = latin.substr(0, at) + b + latin.substr(at);
      EXPECT_EQ(emu_utf8_to_utf16(text.data(), text.size(), nullptr, 0), EMU_UTF_INVALID) << "at " << at;
    }
  }
  for (size_t cap = 0; cap <= wide.size() + 1; ++cap) {
    // Two units more than the text leave one mark past even the largest size tried, so a write
    // beyond the size given, or a terminator after the text, shows.
    std::u16string out(wide.size() + 2, u'#');
    EXPECT_EQ(emu_utf8_to_utf16(latin.data(), latin.size(), out.data(), cap), wide.size());
    // Each character here is a single UTF-16 unit, so every size up to the whole length must be
    // filled completely.
    const size_t kept = cap < wide.size() ? cap : wide.size();
    EXPECT_EQ(out.substr(0, kept), wide.substr(0, kept)) << "size " << cap;
    EXPECT_EQ(out.substr(kept), std::u16string(out.size() - kept, u'#')) << "size " << cap;
  }
}

TEST(Utf, ShortOutputStopsAtACharacterBoundaryAndReportsTheFullLength) {
  const std::u16string wide = u"a\u00e9\U0001F600";  // 1 + 2 + 4 bytes
  char out[8];
  memset(out, '#', sizeof out);
  // The first two characters take 3 of the 5 bytes; the last needs 4 and only 2 remain, so those
  // keep their marks while the result still counts 1 + 2 + 4.
  EXPECT_EQ(emu_utf16_to_utf8(wide.data(), wide.size(), out, 5), 7u);
  EXPECT_EQ(std::string(out, 8), "a\xc3\xa9#####");  // the 4-byte character did not fit

  char16_t wout[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(emu_utf8_to_utf16("a\xf0\x9f\x98\x80", 5, wout, 2), 3u);
  EXPECT_EQ(wout[0], u'a');
  EXPECT_EQ(wout[1], u'#');  // half a surrogate pair is never written
}

TEST(Utf, EveryScalarValueAgreesWithIconv) {
  std::u16string all;
  for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates are no scalar values, and one alone would make the whole text ill-formed.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 less 0x10000 is 0xF600: its upper bits give 0x3D and so D83D, its low ten bits
      // 0x200 and so DE00.
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  std::string ours = to8(all);

  // With the byte order named, iconv treats U+FEFF as a character like the others, not as a byte
  // order mark.
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // A UTF-16 unit becomes at most three bytes, so four for each cannot run out.
  std::string peer(all.size() * 4, '\0');
  char* in = reinterpret_cast<char*>(all.data());
  size_t inleft = all.size() * 2;
  char* outp = peer.data();
  size_t outleft = peer.size();
  ASSERT_NE(iconv(cd, &in, &inleft, &outp, &outleft), static_cast<size_t>(-1));
  iconv_close(cd);
  peer.resize(peer.size() - outleft);

  // Compared as a bool, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(ours == peer);
  EXPECT_TRUE(to16(peer) == all);
}

TEST(Utf, DupFormsTerminateAndReportErrors) {
  char* narrow = emu_utf16_to_utf8_dup(u"Gr\u00fc\u00dfe");
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow,
               "Gr\xc3\xbc\xc3\x9f"
               "e");
  // Reading the first result back relies on its terminator, as no length is passed.
  char16_t* wide = emu_utf8_to_utf16_dup(narrow);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"Gr\u00fc\u00dfe");
  EXPECT_EQ(emu_u16len(wide), 5u);
  free(narrow);
  free(wide);

  // Cleared before each call, so an error left by an earlier one cannot pass for this one's.
  errno = 0;
  EXPECT_EQ(emu_utf16_to_utf8_dup(u"\xdc00"), nullptr);
  EXPECT_EQ(errno, EILSEQ);
  errno = 0;
  EXPECT_EQ(emu_utf8_to_utf16_dup("\xff"), nullptr);
  EXPECT_EQ(errno, EILSEQ);
  errno = 0;
  EXPECT_EQ(emu_utf8_to_utf16_dup(nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
