// Japanese code conversions: the JIS byte arithmetic, Shift-JIS to EUC-JP
// against glibc iconv over every JIS X 0208 character and the half-width
// katakana, EUC-JP to wide text against iconv's code page 932 (with the six
// characters where that differs from iconv's EUC-JP named), the way back,
// the packed codes, the hexadecimal JIS notation, and wide characters over
// FILE streams in a Japanese "Legacy" session.
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_locale.h"
#include "emu/crt/crt_stdio.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/session/jis_hex.h"
#include "runtime/encoding/session/lang_letters.h"
#include "runtime/encoding/session/session_file_chars.h"
#include "runtime/encoding/strings/euc_strings.h"
#include "runtime/encoding/tests/encoding_test_support.h"
#include "tests/support/iconv_peer.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "tests/support/memory_test_support.h"

namespace {

// One JIS X 0208 character as iconv knows it: its Shift-JIS and EUC-JP
// bytes, its unit in code page 932 and in EUC-JP.
struct JisChar {
  std::string sjis, euc;
  char16_t cp932 = 0, eucjp = 0;
};

const std::vector<JisChar>& JisX0208() {
  static const std::vector<JisChar> chars = [] {
    std::vector<JisChar> out;
    iconv_peer::Converter to_euc("EUC-JP", "SHIFT_JIS");
    iconv_peer::Converter cp932("UTF-16LE", "CP932");
    iconv_peer::Converter eucjp("UTF-16LE", "EUC-JP");
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const std::string sjis = {static_cast<char>(lead), static_cast<char>(trail)};
        const iconv_peer::Result euc = to_euc.run(sjis.data(), 2);
        if (euc.error != 0 || euc.out.size() != 2) continue;
        const std::u16string a = iconv_peer::units_of(cp932.run(sjis.data(), 2).out);
        const std::u16string b = iconv_peer::units_of(eucjp.run(euc.out.data(), 2).out);
        if (a.size() != 1 || b.size() != 1) continue;
        out.push_back({sjis, euc.out, a[0], b[0]});
      }
    }
    return out;
  }();
  return chars;
}

// Runs the checks in a new process; it passes when none of them failed.
void ExpectInChild(void (*checks)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        checks();
        exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A Japanese session for the life of the object.
class JapaneseSession {
 public:
  JapaneseSession() : previous_(lang_set_session_language(1)) {}
  ~JapaneseSession() { lang_set_session_language(previous_); }

 private:
  int32_t previous_;
};

std::string Hex(const std::string& bytes) {
  std::string h;
  for (unsigned char b : bytes) {
    static const char d[] = "0123456789ABCDEF";
    h += d[b >> 4];
    h += d[b & 15];
  }
  return h;
}

TEST(JisArithmetic, PairsBothWays) {
  struct Case {
    unsigned char j1, j2, s1, s2;
  } cases[] = {{0x30, 0x21, 0x88, 0x9F}, {0x5F, 0x21, 0xE0, 0x40}, {0x21, 0x21, 0x81, 0x40},
               {0x74, 0x26, 0xEA, 0xA4}, {0x22, 0x7E, 0x81, 0xFC}, {0x21, 0x60, 0x81, 0x80}};
  for (const Case& c : cases) {
    unsigned char a = c.j1, b = c.j2;
    btk_jis_to_sjis(&a, &b);
    EXPECT_EQ(a, c.s1);
    EXPECT_EQ(b, c.s2);
    btk_sjis_to_jis(&a, &b);
    EXPECT_EQ(a, c.j1);
    EXPECT_EQ(b, c.j2);
  }
  // Every JIS pair goes to Shift-JIS and back; a first byte 0 stays.
  for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
      unsigned char a = static_cast<unsigned char>(j1), b = static_cast<unsigned char>(j2);
      btk_jis_to_sjis(&a, &b);
      btk_sjis_to_jis(&a, &b);
      ASSERT_EQ(a * 256 + b, j1 * 256 + j2);
    }
  }
  unsigned char a = 0, b = 0x41;
  btk_jis_to_sjis(&a, &b);
  btk_sjis_to_jis(&a, &b);
  EXPECT_EQ(a * 256 + b, 0x41);
}

TEST(SjisToEuc, EveryJisX0208CharacterAndTheKatakanaAgainstIconv) {
  const std::vector<JisChar>& chars = JisX0208();
  ASSERT_GT(chars.size(), 6800u);
  std::string sjis, euc;
  int32_t count = 0;
  char out[8];
  for (const JisChar& c : chars) {
    ASSERT_EQ(btk_sjis_to_euc(c.sjis.c_str(), sizeof out, out, &count), 0);
    ASSERT_EQ(Hex(out), Hex(c.euc)) << Hex(c.sjis);
    EXPECT_EQ(count, 1);
    sjis += c.sjis;
    euc += c.euc;
  }
  iconv_peer::Converter to_euc("EUC-JP", "SHIFT_JIS");
  for (int b = 0xA1; b <= 0xDF; ++b) {
    const std::string kana(1, static_cast<char>(b));
    const iconv_peer::Result peer = to_euc.run(kana.data(), 1);
    ASSERT_EQ(peer.error, 0);
    ASSERT_EQ(btk_sjis_to_euc(kana.c_str(), sizeof out, out, &count), 0);
    EXPECT_EQ(Hex(out), Hex(peer.out));
    sjis += kana;
    euc += peer.out;
  }
  sjis += "Abc 09";
  euc += "Abc 09";
  // The whole text at once, and the allocating form.
  std::vector<char> whole(euc.size() + 1);
  ASSERT_EQ(btk_sjis_to_euc(sjis.c_str(), static_cast<int32_t>(whole.size()), whole.data(), &count), 0);
  EXPECT_EQ(std::string(whole.data()), euc);
  EXPECT_EQ(count, static_cast<int32_t>(chars.size()) + 63 + 6);
  char* made = btk_sjis_to_euc_alloc(sjis.c_str());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(made), euc);
  EXPECT_EQ(memmgr_block_size(made), static_cast<int32_t>((euc.size() + 1 + 7) / 8 * 8)) << "shrunk to the result";
  memmgr_freemem(made);
  EXPECT_EQ(btk_sjis_to_euc_alloc(nullptr), nullptr);
  {
    memtest::ConsoleCapture console;
    memtest::CrtFailure fail(0);
    EXPECT_EQ(btk_sjis_to_euc_alloc(sjis.c_str()), nullptr) << "no memory";
  }
}

TEST(SjisToEuc, CapacityIsNeverPassed) {
  // 88 9F (two bytes out), B1 (two), 41 (one): B0 A1 8E B1 41.
  const char* sjis = "\x88\x9F\xB1\x41";
  struct Case {
    int32_t capacity;
    int32_t status;
    const char* euc;
    int32_t count;
  } cases[] = {{6, 0, "\xB0\xA1\x8E\xB1\x41", 3},
               {5, 1, "\xB0\xA1\x8E\xB1", 2},
               {4, 1, "\xB0\xA1", 1},
               {3, 1, "\xB0\xA1", 1},
               {2, 1, "", 0},
               {1, 1, "", 0}};
  for (const Case& c : cases) {
    char out[8];
    memset(out, '#', sizeof out);
    int32_t count = -1;
    EXPECT_EQ(btk_sjis_to_euc(sjis, c.capacity, out, &count), c.status) << c.capacity;
    EXPECT_EQ(Hex(out), Hex(c.euc)) << c.capacity;
    EXPECT_EQ(count, c.count) << c.capacity;
    for (int i = c.capacity; i < 8; ++i) EXPECT_EQ(out[i], '#') << "written past the capacity " << c.capacity;
  }
  char untouched = '#';
  EXPECT_EQ(btk_sjis_to_euc(sjis, 0, &untouched, nullptr), 1);
  EXPECT_EQ(untouched, '#');
  // A lone lead byte at the end is copied; a trail outside 40-FC is copied
  // with its lead unchanged.
  char out[16];
  int32_t count = 0;
  EXPECT_EQ(btk_sjis_to_euc("A\x88", sizeof out, out, &count), 0);
  EXPECT_EQ(Hex(out), "4188");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(btk_sjis_to_euc("\x88\x30Z", sizeof out, out, &count), 0);
  EXPECT_EQ(Hex(out), "88305A");
  EXPECT_EQ(count, 2);
}

TEST(EucToUnicode, EveryJisX0208CharacterAgainstCodePage932) {
  JapaneseSession japanese;
  // Where code page 932 and iconv's EUC-JP give different characters, the
  // conversion goes with code page 932 (it decodes through it).
  const std::map<std::string, std::pair<char16_t, char16_t>> departures = {
      {"A1C1", {0xFF5E, 0x301C}}, {"A1C2", {0x2225, 0x2016}}, {"A1DD", {0xFF0D, 0x2212}},
      {"A1F1", {0xFFE0, 0x00A2}}, {"A1F2", {0xFFE1, 0x00A3}}, {"A2CC", {0xFFE2, 0x00AC}}};
  std::map<std::string, std::pair<char16_t, char16_t>> found;
  std::string euc;
  std::u16string units;
  for (const JisChar& c : JisX0208()) {
    char16_t out[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    euc_str_to_unicode_str(out, c.euc.c_str());
    ASSERT_EQ(out[0], c.cp932) << Hex(c.euc);
    ASSERT_EQ(out[1], 0);
    if (c.cp932 != c.eucjp) found[Hex(c.euc)] = {c.cp932, c.eucjp};
    euc += c.euc;
    units += c.cp932;
  }
  EXPECT_EQ(found, departures);
  // Half-width katakana after 0x8E, ASCII, and an escape run.
  for (int b = 0xA1; b <= 0xDF; ++b) {
    euc += "\x8E";
    euc += static_cast<char>(b);
    units += static_cast<char16_t>(0xFF61 + b - 0xA1);
  }
  euc += "a\x01\x80\x81\x02z";
  units += u"a\u0001\u0080\u0081\u0002z";
  std::u16string out(euc.size() + 1, u'\xAAAA');
  euc_str_to_unicode_str(out.data(), euc.c_str());
  EXPECT_EQ(std::u16string(out.c_str()), units);

  // And back: EUC-JP again, and code page 932 (iconv's) without rewriting.
  std::string back(units.size() * 4 + 1, '#');
  unicode_str_to_euc_str(back.data(), units.c_str());
  EXPECT_EQ(Hex(back.c_str()), Hex(euc));
  const std::u16string plain = units.substr(0, units.size() - 8);
  unicode_str_to_multibyte_str(back.data(), plain.c_str());
  const iconv_peer::Result sjis = iconv_peer::convert("CP932", "UTF-16LE", plain.data(), plain.size() * 2);
  ASSERT_EQ(sjis.error, 0);
  EXPECT_EQ(Hex(back.c_str()), Hex(sjis.out));
}

TEST(EucToUnicode, OddBytesAndEscapeRuns) {
  JapaneseSession japanese;
  struct Case {
    const char* euc;
    std::u16string units;
  } cases[] = {
      // A byte that starts no pair is decoded alone in code page 932,
      // where B0 is a half-width katakana.
      {"\xB0", u"\uFF70"},
      {"\xB0\x41", u"\uFF70A"},
      // 8E before anything but A1-DF is decoded with that byte (8E 41 is a
      // code page 932 pair).
      {"\x8E\x41", u"\u62F6"},
      {"\x01\x41\x42", u"\u0001AB"},  // a run to the end of the text
      {"\x01\xB0\xA1\x02\xB0\xA1", u"\u0001\u00B0\u00A1\u0002\u4E9C"},
  };
  for (const Case& c : cases) {
    char16_t out[16];
    for (char16_t& u : out) u = 0xAAAA;
    euc_str_to_unicode_str(out, c.euc);
    EXPECT_EQ(std::u16string(out, c.units.size() + 1), c.units + u'\0') << Hex(c.euc);
  }
  char bytes[16];
  unicode_str_to_euc_str(bytes, u"\u0001AB\u0002C");
  EXPECT_EQ(Hex(bytes),
            "014142"
            "0243");
  unicode_str_to_euc_str(bytes, u"x\u0001AB");
  EXPECT_EQ(Hex(bytes), "78014142");
}

TEST(EucToUnicode, AnotherSessionDecodesItsCodePage) {
  // Chinese (code page 936): pairs by the code page's lead bytes; a lead
  // byte before the terminator is decoded alone (the code page's
  // substitute), and the output is terminated.
  const int32_t previous = lang_set_session_language(10);
  char16_t out[8];
  for (char16_t& u : out) u = 0xAAAA;
  euc_str_to_unicode_str(out, "A\xD6\xD0\x01\xD6\x02\x81");
  EXPECT_EQ(std::u16string(out), u"A\u4E2D\u0001\u00D6\u0002\uFFFD");
  lang_set_session_language(previous);
}

TEST(PackedCodes, UnicodeToWcharAndArgumentText) {
  {
    JapaneseSession japanese;
    EXPECT_EQ(unicode_to_wchar(0x4E9C), 0xB0A1);
    EXPECT_EQ(unicode_to_wchar(u'A'), 0x41);
    EXPECT_EQ(unicode_to_wchar(0xFF71), 0xB1) << "half-width katakana";

    // Argument text: Shift-JIS into EUC-JP in a 520-byte buffer.
    const char* result = nullptr;
    int32_t length = -1, count = -1;
    EXPECT_EQ(lang_convert_argument_text("\x88\x9F\xB1x", &result, &length, &count), 0);
    EXPECT_EQ(Hex(result), "B0A18EB178");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(count, 5);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "\x88\x9F";
    EXPECT_EQ(lang_convert_argument_text(long_text.c_str(), &result, &length, &count), 1) << "the buffer filled";
    EXPECT_EQ(count, 518);
    EXPECT_EQ(length, 259);
  }
  const int32_t previous = lang_set_session_language(0);
  const char* text = "\x88\x9F";
  const char* result = nullptr;
  int32_t length = -1, count = -1;
  EXPECT_EQ(lang_convert_argument_text(text, &result, &length, &count), 0);
  EXPECT_EQ(result, text);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(unicode_to_wchar(0x4E9C), 0x4E9C);
  lang_set_session_language(12);
  EXPECT_EQ(unicode_to_wchar(0x05D0), 0xE0) << "Hebrew: the byte";
  EXPECT_TRUE(lang_is_hebrew(12));
  EXPECT_EQ(lang_is_hebrew_letter_byte(0xE0, 1), 1);
  EXPECT_EQ(lang_is_hebrew_letter_byte(0xFB, 0), 0);
  EXPECT_EQ(lang_is_hebrew_letter(0x05EA), 1);
  EXPECT_EQ(lang_is_hebrew_letter(0x05EB), 0);
  lang_set_session_language(0);
  EXPECT_EQ(lang_is_hebrew_letter_byte(0xE0, 1), 0) << "kind 1 asks for a Hebrew session";
  EXPECT_EQ(lang_is_hebrew_letter_byte(0xE0, 0), 1);
  EXPECT_TRUE(lang_is_korean_full_space(0x1A1A1, 8));
  EXPECT_FALSE(lang_is_korean_full_space(0xA1A1, 1));
  EXPECT_EQ(std::u16string(lang_id_as_wide_text(12)), u"12");
  lang_set_session_language(previous);
}

// The hexadecimal JIS notation in both running modes of a Japanese
// session and outside one; each in a fresh process, since the packed codes
// keep the first session language they see.
TEST(JisHex, JapaneseLegacySession) {
  ExpectInChild([] {
    btk_set_legacy_mode();
    lang_set_session_language(1);
    char text[8];
    char16_t c = 0x4E9C;
    EXPECT_EQ(btk_wchar_to_jis_hex(text, &c, 0, 0), 1);
    EXPECT_STREQ(text, "3021");
    c = 0xFF71;
    EXPECT_EQ(btk_wchar_to_jis_hex(text, &c, 0, 0), 1);
    EXPECT_STREQ(text, "00b1");
    c = u'A';
    EXPECT_EQ(btk_wchar_to_jis_hex(text, &c, 0, 0), 1);
    EXPECT_STREQ(text, "0041");
    char16_t out[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(btk_jis_hex_to_wchar(out, "3021"), 1);
    EXPECT_EQ(out[0], 0x4E9C);
    EXPECT_EQ(btk_jis_hex_to_wchar(out, "7426"), 1);
    EXPECT_EQ(out[0], 0x7199);
    EXPECT_EQ(btk_jis_hex_to_wchar(out, "30"), 0);
    EXPECT_EQ(out[0], 0);
  });
}

TEST(JisHex, JapaneseUnicodeSessionAndOtherSessions) {
  ExpectInChild([] {
    enc_test::start();
    lang_set_session_language(1);
    char text[8];
    char16_t c = 0x4E9C;
    EXPECT_EQ(btk_wchar_to_jis_hex(text, &c, 0, 0), 1);
    EXPECT_STREQ(text, "3021");
    char16_t out[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(btk_jis_hex_to_wchar(out, "3021"), 1);
    EXPECT_EQ(out[0], 0x4E9C);
    lang_set_session_language(3);
    c = 0x4E9C;
    EXPECT_EQ(btk_wchar_to_jis_hex(text, &c, 0, 0), 0);
    EXPECT_STREQ(text, "0000");
    out[0] = 0xAAAA;
    EXPECT_EQ(btk_jis_hex_to_wchar(out, "3021"), 0);
    EXPECT_EQ(out[0], 0);
  });
}

// Wide characters over a FILE in a Japanese "Legacy" session are EUC-JP:
// written as iconv's EUC-JP of the code page 932 characters, read back, and
// the end of the file inside a character is the end.
TEST(SessionFile, JapaneseLegacyRoundTrip) {
  ExpectInChild([] {
    btk_set_legacy_mode();
    lang_set_session_language(1);
    TempDir dir;
    const std::string name = dir / "wide.txt";
    std::u16string units;
    std::string euc;
    for (const JisChar& c : JisX0208()) {
      units += c.cp932;
      euc += c.euc;
    }
    units += u"\uFF71A\n";
    euc +=
        "\x8E\xB1"
        "A\n";
    FILE* f = crt_fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (char16_t u : units) EXPECT_EQ(btk_fputwc_session(u, f), u);
    fclose(f);
    f = crt_fopen(name.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    for (int b; (b = fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(bytes == euc, true) << "bytes differ from iconv's EUC-JP";
    rewind(f);
    std::u16string read;
    for (int32_t c; (c = btk_fgetwc_session(f)) != -1;) read.push_back(static_cast<char16_t>(c));
    EXPECT_EQ(read == units, true) << read.size() << " of " << units.size();
    fclose(f);
    for (const char* cut : {"\xB0", "\x8E"}) {
      f = crt_fopen(name.c_str(), "wb");
      fputs(cut, f);
      fclose(f);
      f = crt_fopen(name.c_str(), "rb");
      EXPECT_EQ(btk_fgetwc_session(f), -1) << Hex(cut);
      fclose(f);
    }
  });
}

}  // namespace
