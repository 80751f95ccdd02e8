// Wide characters and lines of wide text over pfa files: round trips in
// "Unicode" mode here (the bytes checked against iconv's UTF-8), and in
// "Legacy" mode in this program run again with the running mode, code page
// and language set at load: a Japanese session (EUC-JP, against iconv) and
// a German one under code page 1252.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "tests/support/child_run.h"
#include "tests/support/iconv_peer.h"
#include "runtime/fileaccess/streams/pfa_wide.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string h;
  for (unsigned char b : bytes) {
    static const char d[] = "0123456789ABCDEF";
    h += d[b >> 4];
    h += d[b & 15];
  }
  return h;
}

std::string HexUnits(const std::u16string& units) {
  std::string h;
  for (char16_t u : units) h += Hex(std::string{static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)}) + " ";
  return h;
}

std::string ReadBytes(const std::string& name) {
  std::string bytes;
  pfa* h = pfa_open_name(name.c_str(), "rb", 0);
  if (h == nullptr) return "(no file)";
  for (int32_t c; (c = pfa_fgetc(h)) >= 0;) bytes.push_back(static_cast<char>(c));
  pfa_dispose(&h);
  return bytes;
}

void WriteBytes(const std::string& name, const std::string& bytes) {
  pfa* h = pfa_open_name(name.c_str(), "wb", 0);
  ASSERT_NE(h, nullptr);
  pfa_write_file(h, static_cast<int32_t>(bytes.size()), bytes.data());
  pfa_dispose(&h);
}

// Writes the text character by character and line by line into two files,
// checks both hold `bytes`, and reads both back the same ways (characters
// read one by one are `chars`, the text itself unless given).
void RoundTrip(const TempDir& dir, const std::u16string& text, const std::string& bytes,
               const std::u16string& chars = {}) {
  const std::string by_char = dir / "chars.txt", by_line = dir / "lines.txt";
  pfa* h = pfa_open_name(by_char.c_str(), "wb", 0);
  ASSERT_NE(h, nullptr);
  for (char16_t c : text) EXPECT_EQ(pfa_fputwc(c, h), c);
  pfa_dispose(&h);
  h = pfa_open_name(by_line.c_str(), "wb", 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_fputws(text.c_str(), h), 0);
  pfa_dispose(&h);
  EXPECT_EQ(Hex(ReadBytes(by_char)), Hex(bytes)) << "characters written";
  EXPECT_EQ(Hex(ReadBytes(by_line)), Hex(bytes)) << "text written";

  h = pfa_open_name(by_char.c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  std::u16string read;
  for (int32_t c; (c = pfa_fgetwc(h)) >= 0;) read.push_back(static_cast<char16_t>(c));
  pfa_dispose(&h);
  EXPECT_EQ(HexUnits(read), HexUnits(chars.empty() ? text : chars)) << "characters read";

  h = pfa_open_name(by_line.c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  std::u16string lines;
  char16_t line[64];
  int32_t count = 0;
  for (; pfa_fgetws(line, 64, h) != nullptr; ++count) {
    const std::u16string got(line);
    EXPECT_LE(got.size(), 63u);
    EXPECT_TRUE(got.back() == u'\n' || got.size() == 63 || lines.size() + got.size() == text.size());
    lines += got;
  }
  pfa_dispose(&h);
  EXPECT_EQ(HexUnits(lines), HexUnits(text)) << "lines read";
  EXPECT_GT(count, 1);
}

// Text of every kind a line may hold, with short and long lines.
std::u16string Sample(const std::u16string& characters) {
  std::u16string text;
  for (size_t i = 0; i < characters.size(); ++i) {
    text += characters[i];
    if (i % 37 == 36 || i % 101 == 100) text += u'\n';
  }
  return text + u"\nend";
}

class PfaWideText : public ::testing::Test {
 protected:
  void SetUp() override {
    btk_conv_table.init();
    ASSERT_TRUE(btk_is_unicode_mode());
  }
  TempDir dir;
};

TEST_F(PfaWideText, UnicodeModeRoundTripsAgainstIconv) {
  std::u16string characters = u"plain ASCII \u00E9\u00DF\u20AC \u4E9C\u65E5\u672C \uFF71 \U0001F600 x";
  for (char16_t c = 0x3041; c < 0x3097; c += 3) characters += c;
  const std::u16string text = Sample(characters);
  // pfa_fgetwc reads one unit at a time, so the pair is read back only by
  // lines; character by character it is checked below.
  std::u16string no_pair = text;
  no_pair.erase(no_pair.find(u"\U0001F600"), 2);
  const iconv_peer::Result utf8 = iconv_peer::utf16le_to_utf8(no_pair);
  ASSERT_EQ(utf8.error, 0);
  RoundTrip(dir, no_pair, utf8.out);

  // A surrogate pair across the 80-unit cut of the text writer stays whole.
  std::u16string long_text(79, u'a');
  long_text += u"\U0001F600";
  long_text += std::u16string(200, u'b');
  const std::string name = dir / "pair.txt";
  pfa* h = pfa_open_name(name.c_str(), "wb", 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_fputws(long_text.c_str(), h), 0);
  pfa_dispose(&h);
  EXPECT_TRUE(ReadBytes(name) == iconv_peer::utf16le_to_utf8(long_text).out);
  h = pfa_open_name(name.c_str(), "rb", 0);
  std::vector<char16_t> line(400);
  ASSERT_NE(pfa_fgetws(line.data(), 400, h), nullptr);
  EXPECT_TRUE(std::u16string(line.data()) == long_text);
  pfa_dispose(&h);
}

TEST_F(PfaWideText, LinesStayInsideTheCapacity) {
  const std::string name = dir / "cap.txt";
  WriteBytes(name, "abcdefgh\n\xC3\xA9\xC3\xA9\xC3\xA9\nz");
  pfa* h = pfa_open_name(name.c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  struct Step {
    int32_t capacity;
    const char16_t* line;  // null: no line
  } steps[] = {{5, u"abcd"},
               {5, u"efgh"},
               {2, u"\n"},
               // Three two-byte characters and the line feed: read in
               // pieces until the line ends, inside five units.
               {5, u"\u00E9\u00E9\u00E9\n"},
               {1, nullptr},
               {8, u"z"},
               {8, nullptr}};
  for (const Step& s : steps) {
    std::vector<char16_t> out(static_cast<size_t>(s.capacity) + 4, 0xAAAA);
    char16_t* got = pfa_fgetws(out.data(), s.capacity, h);
    if (s.line == nullptr) {
      EXPECT_EQ(got, nullptr) << s.capacity;
      continue;
    }
    ASSERT_EQ(got, out.data()) << s.capacity;
    EXPECT_TRUE(std::u16string(got) == s.line);
    for (size_t i = static_cast<size_t>(s.capacity); i < out.size(); ++i) EXPECT_EQ(out[i], 0xAAAA);
  }
  pfa_close(h);
  char16_t out[8];
  EXPECT_EQ(pfa_fgetws(out, 8, h), nullptr) << "read error on a closed handle";
  EXPECT_EQ(pfa_fgetwc(h), -1);
  pfa_dispose(&h);
}

TEST_F(PfaWideText, EndOfFileInsideACharacter) {
  const std::string name = dir / "cut.txt";
  WriteBytes(name, "\xE4\xB8");
  pfa* h = pfa_open_name(name.c_str(), "rb", 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_fgetwc(h), -1);
  pfa_dispose(&h);
  WriteBytes(name, std::string("\0A", 2));
  h = pfa_open_name(name.c_str(), "rb", 0);
  EXPECT_EQ(pfa_fgetwc(h), 0);
  EXPECT_EQ(pfa_fgetwc(h), 'A');
  EXPECT_EQ(pfa_fgetwc(h), -1);
  pfa_dispose(&h);
}

// ------------------------------------------------ "Legacy" mode

TEST(PfaWideTextLegacy, JapaneseAndGermanSessions) {
  const ChildResult japanese = RunSelf("PfaWideTextChild.DISABLED_Japanese",
                                       ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"}));
  EXPECT_TRUE(RanOneAndPassed(japanese)) << japanese.out;
  const ChildResult german = RunSelf("PfaWideTextChild.DISABLED_German",
                                     ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=german"}));
  EXPECT_TRUE(RanOneAndPassed(german)) << german.out;
}

TEST(PfaWideTextChild, DISABLED_Japanese) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  ASSERT_EQ(lang_get_session_language(), 1);
  TempDir dir;
  // Kanji, kana and half-width katakana whose code page 932 and EUC-JP
  // forms name the same characters.
  std::u16string characters = u"ASCII \u4E9C\u65E5\u672C\u8A9E \u3042\u30A2 \uFF71\uFF9F";
  for (char16_t c = 0x4E00; c < 0x4F00; c += 5) characters += c;
  std::u16string text;
  for (char16_t c : Sample(characters)) {
    // JIS X 0208 and half-width katakana only (no 0x8F three-byte codes of
    // JIS X 0212), and only what code page 932 has.
    const iconv_peer::Result euc = iconv_peer::convert("EUC-JP", "UTF-16LE", &c, 2);
    const iconv_peer::Result sjis = iconv_peer::convert("CP932", "UTF-16LE", &c, 2);
    if (euc.error == 0 && sjis.error == 0 && euc.out.size() <= 2 && euc.out[0] != '\x8F') text += c;
  }
  const iconv_peer::Result euc = iconv_peer::convert("EUC-JP", "UTF-16LE", text.data(), text.size() * 2);
  ASSERT_EQ(euc.error, 0);
  RoundTrip(dir, text, euc.out);
  // The end of the file inside a character is the end, not a stale byte.
  const std::string name = dir / "cut.txt";
  for (const char* cut : {"\xB0", "\x8E"}) {
    WriteBytes(name, cut);
    pfa* h = pfa_open_name(name.c_str(), "rb", 0);
    EXPECT_EQ(pfa_fgetwc(h), -1);
    pfa_dispose(&h);
  }
}

TEST(PfaWideTextChild, DISABLED_German) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  ASSERT_EQ(lang_get_session_language(), 3);
  TempDir dir;
  std::u16string characters = u"ASCII \u20AC";
  for (char16_t c = 0xA0; c <= 0xFF; ++c) characters += c;
  const std::u16string text = Sample(characters);
  const iconv_peer::Result cp1252 = iconv_peer::convert("CP1252", "UTF-16LE", text.data(), text.size() * 2);
  ASSERT_EQ(cp1252.error, 0);
  // Read one by one, a byte of these sessions is the character of its
  // value: the euro sign's byte 0x80 comes back as U+0080 (lines are
  // converted whole and give the euro sign).
  std::u16string chars = text;
  chars[chars.find(u'\u20AC')] = 0x80;
  RoundTrip(dir, text, cp1252.out, chars);
}

}  // namespace
