// The general conversions btk_str_to_wstr and btk_wstr_to_str in both
// running modes, the "Legacy" routing by session language (checked against
// glibc iconv on characters where its tables and the Windows ones agree),
// single characters, packed EUC codes and the message-format scan.
#include "runtime/encoding/strings/str_general.h"
#include "runtime/text/pro_mbtowc.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>

#include "emu/crt/crt_locale.h"
#include "runtime/encoding/tables/jis_codes.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/tests/encoding_test_support.h"
#include "tests/support/iconv_peer.h"

namespace {

using enc_test::hex;

// The units are handed over as raw memory, so the length is doubled to bytes and the UTF-16LE
// label assumes a little-endian host. A conversion error fails the test but does not stop it, and
// whatever iconv produced is still returned.
std::string peer_bytes(const char* code_page, const std::u16string& text) {
  const iconv_peer::Result r = iconv_peer::convert(code_page, "UTF-16LE", text.data(), text.size() * 2);
  EXPECT_EQ(r.error, 0) << code_page;
  return r.out;
}

// A "Legacy" session of one language; mode, session language and the C
// library's locale are put back afterwards.
class Session {
 public:
  explicit Session(int32_t language, const char* crt_locale = nullptr) {
    facts_.legacy_mode(true);
    previous_ = lang_set_session_language(language);
    // A null locale only queries the current one. The name is copied into a string because a later
    // setlocale call may overwrite the text it returned.
    const char* locale = crt_setlocale(LC_CTYPE, nullptr);
    locale_ = locale != nullptr ? locale : "C";
    if (crt_locale != nullptr) {
      EXPECT_NE(crt_setlocale(LC_CTYPE, crt_locale), nullptr);
    }
  }
  // The body runs before the members are destroyed, so the language and the locale go back first
  // and the guard's facts last. Nested sessions unwind in reverse order, each to what it found.
  ~Session() {
    lang_set_session_language(previous_);
    crt_setlocale(LC_CTYPE, locale_.c_str());
  }

 private:
  enc_test::FactsGuard facts_;
  int32_t previous_;
  std::string locale_;
};

std::u16string widen(const std::string& bytes, bool* null_result = nullptr) {
  // One unit per byte is enough room, since even four UTF-8 bytes make only two units. The U+FFFF
  // fill makes a missing terminator visible: the stray units would show up in the result.
  std::u16string out(bytes.size() + 1, u'\xFFFF');
  const char16_t* r = btk_str_to_wstr(out.data(), bytes.c_str());
  if (null_result != nullptr) *null_result = r == nullptr;
  return std::u16string(out.c_str());
}

// Four bytes a unit cover the longest forms tested here. The text is read from the buffer and not
// from the returned pointer, so a test can check what was written before a conversion gave null.
std::string narrow(const std::u16string& units, int32_t target = 0, bool* null_result = nullptr) {
  std::string out(units.size() * 4 + 1, '\xFF');
  const char* r = btk_wstr_to_str_target(out.data(), units.c_str(), target);
  if (null_result != nullptr) *null_result = r == nullptr;
  return std::string(out.c_str());
}

struct RouteCase {
  int32_t language;
  const char* peer;  // iconv's name of the session's code page
  std::u16string text;
};

// Sample text of each code-page language on which both tables agree.
const RouteCase kCodePageRoutes[] = {
    {10, "CP936", u"\u4E2D\u6587\u6807\u51C6\u4EF6 GB"},
    {9, "BIG5", u"\u4E2D\u6587\u6A19\u6E96"},
    {8, "CP949", u"\uD55C\uAD6D\uC5B4 \uD14C\uC2A4\uD2B8"},
    {4, "CP1251", u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
    {13, "CP1253", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {14, "CP1254", u"T\u00FCrk\u00E7e \u011F\u0131\u015F"},
    {15, "CP1250", u"\u010Ce\u0161tina \u0159\u017E"},
    {12, "ISO-8859-8", u"\u05E2\u05D1\u05E8\u05D9\u05EA"},
};

TEST(LegacyRouting, CodePageLanguagesAgainstIconv) {
  for (const RouteCase& c : kCodePageRoutes) {
    SCOPED_TRACE(c.language);
    Session session(c.language);
    const std::string bytes = peer_bytes(c.peer, c.text);
    // Starts as true so that the false expected below must come from the call itself.
    bool null_result = true;
    EXPECT_EQ(hex(narrow(c.text, 0, &null_result)), hex(bytes));
    EXPECT_FALSE(null_result) << "\"Legacy\" mode never gives null";
    EXPECT_EQ(hex(widen(bytes, &null_result)), hex(c.text));
    EXPECT_FALSE(null_result);
    // A character the code page lacks becomes its default character.
    EXPECT_EQ(narrow(u"a\u0E01b"), "a?b");
  }
}

TEST(LegacyRouting, JapaneseIsEucJpAndTarget1IsCodePage932) {
  Session session(1);
  // The half-width kana tell the two targets apart: U+FF71 is 8E B1 in EUC-JP but the single byte
  // B1 in code page 932.
  const std::u16string text = u"\u65E5\u672C\u8A9E\u30C6\u30B9\u30C8 \uFF71\uFF72 \u3042 abc";
  const std::string euc = peer_bytes("EUC-JP", text);
  EXPECT_EQ(hex(narrow(text, 0)), hex(euc));
  EXPECT_EQ(hex(narrow(text, 1)), hex(peer_bytes("CP932", text)));
  EXPECT_EQ(hex(widen(euc)), hex(text));
  // Escape runs pass; one without its 0x02 runs to the end.
  EXPECT_EQ(hex(narrow(u"\u0001AB\u0002\u3042")), "01 41 42 02 A4 A2");
  // Inside the open run A4 A2 is not decoded to U+3042; each byte becomes a unit of its own. The
  // literal is split because "\x01AB" would be read as one long hex escape.
  EXPECT_EQ(hex(widen("\x01"
                      "AB\xA4\xA2")),
            "0001 0041 0042 00A4 00A2");
  EXPECT_EQ(pro_get_euc_flag(), 1);
}

TEST(LegacyRouting, EnglishIsBytesWithTheEuroAt0x80) {
  Session session(0);
  EXPECT_EQ(narrow(u"\u20AC\u00E9"), "\x80\xE9");
  EXPECT_EQ(widen("\x80\xE9"), u"\u20AC\u00E9");
  // U+0141 cut to its low byte is 0x41, the letter A. Unlike the code-page languages, this route
  // puts no "?" in place of a character it cannot hold.
  EXPECT_EQ(narrow(u"\u0141"), "A") << "only the low byte is kept";
  EXPECT_EQ(widen(""), u"");
}

TEST(LegacyRouting, OtherLanguagesUseTheCLibrary) {
  // This route converts through the C library, so the LC_CTYPE locale decides the bytes and has to
  // be set along with the language.
  Session session(2, "french.1252");
  EXPECT_EQ(hex(narrow(u"\u0001ab\u0002c\u00E9")), "01 61 62 02 63 E9");
  EXPECT_EQ(hex(narrow(u"x\u0001ab")), "78 01 61 62") << "a run without 0x02 runs to the end";
  EXPECT_EQ(widen("\x01"
                  "ab\x02"
                  "c\xE9"),
            u"\u0001ab\u0002c\u00E9");
  // A character the C library refuses cuts the text there.
  EXPECT_EQ(narrow(u"ab\u4E2Dcd"), "ab");
  // The same run whatever the C library's code page.
  Session utf8(2, ".utf8");
  // Only the character outside the run follows the new locale: U+00E9 is now C3 A9 instead of E9.
  // The inner session ends first and puts french.1252 back before the outer one restores the
  // original locale.
  EXPECT_EQ(hex(narrow(u"\u0001ab\u0002c\u00E9")), "01 61 62 02 63 C3 A9");
}

TEST(UnicodeMode, Utf8BothWaysAndNullOnIllegalText) {
  enc_test::FactsGuard facts;
  facts.legacy_mode(false);
  // Target 1 below is the native code page: UTF-8 here, whatever an
  // earlier test left in its row.
  facts.utf8_native();
  bool null_result = false;
  EXPECT_EQ(widen("", &null_result), u"");
  EXPECT_FALSE(null_result);
  // C3 announces a two-byte sequence, but 28 is no continuation byte. The text before it stays in
  // the buffer, terminated, and the null result reports the error.
  EXPECT_EQ(widen("A\xC3\x28", &null_result), u"A");
  EXPECT_TRUE(null_result);
  EXPECT_EQ(widen("A\xC4\xE3", &null_result), u"A") << "code page 936 text is no UTF-8";
  EXPECT_TRUE(null_result);
  EXPECT_EQ(narrow(u"\xD800", 0, &null_result), "");
  EXPECT_TRUE(null_result);
  EXPECT_EQ(hex(narrow(u"\u20AC", 0, &null_result)), "E2 82 AC");
  EXPECT_FALSE(null_result);
  // Target 1: the native code page, UTF-8 like the program's text.
  EXPECT_EQ(hex(narrow(u"\u00E9", 1, &null_result)), "C3 A9");
  EXPECT_FALSE(null_result);
  EXPECT_EQ(btk_mb_char_len(0xF0), 3);
  EXPECT_EQ(btk_mb_char_len(0xC3), 2);
}

TEST(SizedForms, StopAtTheCapacity) {
  {
    enc_test::FactsGuard facts;
    facts.legacy_mode(false);
    // The capacity counts the terminator: three units hold "ab" and its NUL, while "abc" would
    // need four.
    char16_t wide[3];
    EXPECT_EQ(btk_str_to_wstr_sized(wide, 3, "ab"), wide);
    EXPECT_EQ(btk_str_to_wstr_sized(wide, 3, "abc"), nullptr);
    EXPECT_EQ(std::u16string(wide), u"ab") << "what fits is kept";
    char bytes[4];
    EXPECT_EQ(btk_wstr_to_str_sized(bytes, 4, u"\u00E9\u00E9"), nullptr);
    EXPECT_STREQ(bytes, "\xC3\xA9") << "a character that does not fit whole is left out";
  }
  Session session(10);
  char bytes[5];
  EXPECT_EQ(btk_wstr_to_str_sized(bytes, 5, u"\u4E2D\u6587"), bytes);
  EXPECT_EQ(hex(bytes), "D6 D0 CE C4");
  // Two characters take four bytes plus the NUL, so five fit and four do not. Here the failure
  // leaves an empty string, where "Unicode" mode above kept the part that fitted.
  EXPECT_EQ(btk_wstr_to_str_sized(bytes, 4, u"\u4E2D\u6587"), nullptr);
  EXPECT_STREQ(bytes, "");
  char16_t wide[2];
  EXPECT_EQ(btk_str_to_wstr_sized(wide, 2, "\xD6\xD0"), wide) << "one unit for two bytes fits";
  EXPECT_EQ(wide[0], 0x4E2D);
}

// A generic session writes the system's code page, where a unit may take
// four bytes (54936): a destination sized at three bytes a unit is not
// written past.
TEST(SizedForms, FourBytesAUnitStayInsideTheDestination) {
  // The value is copied before setenv, which may invalidate the pointer; afterwards old_acp is
  // only compared with null.
  const char* old_acp = getenv("EMU_ACP");
  const std::string saved = old_acp != nullptr ? old_acp : "";
  setenv("EMU_ACP", "54936", 1);
  {
    Session session(6);
    // Seven is two units at three bytes plus the NUL, but the text needs two times four plus one,
    // which is the nine of the second buffer.
    char bytes[7];
    EXPECT_EQ(btk_wstr_to_str_sized(bytes, 7, u"\u00C0\u00C1"), nullptr);
    EXPECT_STREQ(bytes, "");
    char room[9];
    EXPECT_EQ(btk_wstr_to_str_sized(room, 9, u"\u00C0\u00C1"), room);
    EXPECT_EQ(hex(room), "81 30 86 38 81 30 86 39");
  }
  // A variable that was not set before must be removed, not left behind as an empty string.
  if (old_acp != nullptr)
    setenv("EMU_ACP", saved.c_str(), 1);
  else
    unsetenv("EMU_ACP");
}

TEST(SingleCharacters, ByLanguageAndMode) {
  char16_t unit = 0;
  // With a null destination only the length is answered: 8F leads a three-byte EUC character.
  EXPECT_EQ(pro_mbtowc(nullptr, "\x8F\xB0\xA1", 3), 3) << "the EUC length of any session";
  EXPECT_EQ(pro_mbtowc(&unit, nullptr, 3), -1);
  {
    Session session(10);
    EXPECT_EQ(pro_mbtowc(&unit, "\xD6\xD0", 2), 2);
    EXPECT_EQ(unit, 0x4E2D);
    char bytes[4];
    EXPECT_EQ(pro_wctomb(bytes, 0x6587), 2);
    EXPECT_EQ(hex(std::string(bytes, 2)), "CE C4");
    EXPECT_EQ(btk_mbtowc_by_mode(&unit, "a", 1), 1);
    EXPECT_EQ(btk_mb_char_len(0x8F), 3) << "the EUC rule in \"Legacy\" mode";
  }
  {
    Session session(1);
    // Two bytes are used although three are offered: the lead byte sets the length and the size is
    // only an upper limit. The unit is the two bytes packed, not U+3042.
    EXPECT_EQ(pro_mbtowc(&unit, "\xA4\xA2", 3), 2);
    EXPECT_EQ(unit, 0xA4A2) << "a packed EUC code";
    EXPECT_EQ(pro_mbtowc(&unit, "\xA4\xA2", -1), -1);
    char bytes[4];
    // A high byte with its top bit set and a low byte without it mark a three-byte code: 8F is put
    // in front and 21 gets its top bit back as A1.
    EXPECT_EQ(pro_wctomb(bytes, 0xB021), 3) << "the unit is a packed code";
    EXPECT_EQ(hex(std::string(bytes, 3)), "8F B0 A1");
  }
}

// Packing drops the 8E and 8F prefixes. 8E B1 becomes 00B1, and 8F B0 A1 becomes B021 with the top
// bit of its last byte cleared, which keeps it distinct from the two-byte character B0A1.
TEST(EucCodes, PackAndUnpack) {
  const struct {
    const char* bytes;
    char16_t code;
    int32_t length;
  } cases[] = {
      {"\x41", 0x41, 1},
      {"\xA4\xA2", 0xA4A2, 2},
      {"\x8E\xB1", 0xB1, 2},
      {"\x8F\xB0\xA1", 0xB021, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    char16_t code = 0;
    EXPECT_EQ(pro_euc_bytes_to_code(&code, c.bytes, 3), c.length);
    EXPECT_EQ(code, c.code);
    char back[4] = {};
    EXPECT_EQ(pro_euc_code_to_bytes(back, c.code), c.length);
    EXPECT_EQ(std::string(back), c.bytes);
  }
  char16_t code = 0;
  // Characters cut short by the terminator keep what came before it.
  EXPECT_EQ(pro_euc_bytes_to_code(&code, "\xA4", 3), 1);
  EXPECT_EQ(code, 0xA4);
  EXPECT_EQ(pro_euc_bytes_to_code(&code, "\x8F\xB0", 3), 2);
  EXPECT_EQ(code, 0xB0);
  EXPECT_EQ(pro_euc_bytes_to_code(&code, "\x8F\xB0\xA1", 2), 0) << "longer than the size";
  // The first form sets the top bit of both bytes, 3021 to B0A1; the second sets only that of the
  // high byte, 3021 to B021.
  EXPECT_EQ(pro_jis_to_euc_code(0x3021), 0xB0A1);
  EXPECT_EQ(pro_jis212_to_euc_code(0x3021), 0xB021);
  EXPECT_EQ(pro_euc_code_to_jis(0xB0A1), 0x3021);
  EXPECT_EQ(pro_euc_code_to_jis(0x41), 0x41);
  // Both calls convert in place, so the second one takes the Shift-JIS pair 88 9F left by the
  // first and must return to 30 21.
  unsigned char a = 0x30, b = 0x21;
  btk_jis_to_sjis(&a, &b);
  EXPECT_EQ(a << 8 | b, 0x889F);
  btk_sjis_to_jis(&a, &b);
  EXPECT_EQ(a << 8 | b, 0x3021);
  // Shift-JIS lead bytes jump from 9F to E0, so this pair checks the first row after the gap.
  a = 0xE0, b = 0x40;
  btk_sjis_to_jis(&a, &b);
  EXPECT_EQ(a << 8 | b, 0x5F21);
}

// The session language is cached by the first of these calls.
TEST(EucCodes, WideCharactersOfAJapaneseSession) {
  Session session(1, "japanese.932");
  char16_t unit = 0xB0A1;
  EXPECT_EQ(wc16towc32(&unit), 1);
  EXPECT_EQ(unit, 0x4E9C) << "EUC-JP B0 A1";
  // This is not the inverse of the call above: U+4E9C goes through the C library's locale and
  // yields 88 9F, not the EUC code B0A1 it came from.
  EXPECT_EQ(pro_wchar_to_euc_code(&unit, 0x4E9C), 1);
  EXPECT_EQ(unit, 0x889F) << "the C library's code page 932 bytes, packed";
}

TEST(MessageFormat, ScanRecordsKinds) {
  const struct {
    const char* format;
    int32_t result;
    int32_t count;
    // The count is the highest argument number plus one, not the number of directives: "%2W" alone
    // makes it three, and index 1, which no directive numbers, is expected as -1.
    int32_t kinds[3];
  } cases[] = {
      {"%0s and %1d", 0, 2, {PRO_MSG_ARG_NARROW, PRO_MSG_ARG_INTEGER, 0}},
      {"%C%0w", 0, 1, {PRO_MSG_ARG_WIDE, 0, 0}},
      {"100%%", 0, 0, {0, 0, 0}},
      {"%0.2f", 0, 1, {PRO_MSG_ARG_FLOAT, 0, 0}},
      {"%2W %0q %Q", 0, 3, {-1, -1, PRO_MSG_ARG_WIDE}},
      {"%x", PRO_TK_MSG_FMT_ERROR, -1, {0, 0, 0}},
      {"%0z", PRO_TK_MSG_FMT_ERROR, -1, {0, 0, 0}},
      {"%1.5", PRO_TK_MSG_FMT_ERROR, -1, {0, 0, 0}},
      {"%", PRO_TK_MSG_FMT_ERROR, -1, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    pro_msg_format record;
    record.count = -1;
    // Every argument is filled with junk first, so the zeros expected beyond the count prove that
    // the scan cleared them. The count starts at -1, which is also what the failing formats must
    // show afterwards.
    for (pro_msg_arg& a : record.args) a = {-1, {7}};
    EXPECT_EQ(pro_msg_format_scan(c.format, &record), c.result);
    EXPECT_EQ(record.count, c.count);
    // After an error only the result and the count are checked; the arguments are left unexamined.
    if (c.result != 0) continue;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(record.args[i].kind, i < c.count ? c.kinds[i] : 0) << i;
    EXPECT_EQ(record.args[9].kind, 0);
    EXPECT_EQ(record.args[9].value.integer, 0);
  }
  int32_t tk = 0;
  EXPECT_EQ(*pro_msg_status_to_tk(4, &tk), -4);
  EXPECT_EQ(*pro_msg_status_to_tk(9, &tk), -24);
  EXPECT_EQ(*pro_msg_status_to_tk(105, &tk), -5);
  // Status 0 is not passed through as 0 but comes out as -1.
  EXPECT_EQ(*pro_msg_status_to_tk(0, &tk), -1);
}

}  // namespace
