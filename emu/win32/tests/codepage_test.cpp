// Code pages: the emulated ANSI code page and language, code-page facts,
// and conversions checked against glibc iconv.
#include <errno.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

// glibc iconv, the independent peer.
std::string iconv_convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Room for four output bytes per input byte and some spare, so iconv does not stop for lack of
  // space with the encodings used here.
  std::string out(in.size() * 4 + 16, '\0');
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1));
  iconv_close(cd);
  // iconv lowers ol by what it wrote, so the size less ol is the length of the result.
  out.resize(out.size() - ol);
  return out;
}

TEST(CodePage, AnsiCodePageAndLanguageFromTheEnvironment) {
  {
    ScopedEnv acp("EMU_ACP", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv ctype("LC_CTYPE", nullptr);
    // With the three stronger variables unset, LANG alone decides. Each guard that follows adds a
    // stronger source: LC_ALL beats LANG, and EMU_ACP beats LC_ALL.
    ScopedEnv lang("LANG", "C.UTF-8");
    EXPECT_EQ(GetACP(), 65001u);
    ScopedEnv gbk("LC_ALL", "zh_CN.GBK");
    EXPECT_EQ(GetACP(), 936u);
    ScopedEnv forced("EMU_ACP", "932");
    EXPECT_EQ(GetACP(), 932u);
  }
  // A value that is no number is passed over, and the "C" locale then gives UTF-8.
  ScopedEnv forced("EMU_ACP", "not a number");
  ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(GetACP(), 65001u);

  ScopedEnv no_id("EMU_LANGID", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  {
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    // LC_ALL is "C" from the guard above and would hide LANG, so it is unset for this block. After
    // the block "C" counts again and gives 0x0409.
    ScopedEnv all2("LC_ALL", nullptr);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  }
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);  // "C"
  // The value is accepted in hexadecimal with its 0x prefix, and outranks the locale.
  ScopedEnv id("EMU_LANGID", "0x0804");
  EXPECT_EQ(GetUserDefaultLangID(), 0x0804);
}

TEST(CodePage, FactsOfCodePages) {
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(936, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  // LeadByte holds pairs, the first and last byte of each range, ended by zeros. Page 936 has one
  // range, 0x81 to 0xFE; page 932 has two, 0x81 to 0x9F and 0xE0 to 0xFC.
  EXPECT_EQ(info.LeadByte[0], 0x81);
  EXPECT_EQ(info.LeadByte[1], 0xFE);
  EXPECT_EQ(info.LeadByte[2], 0);
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(std::vector<int>(info.LeadByte, info.LeadByte + 6), (std::vector<int>{0x81, 0x9F, 0xE0, 0xFC, 0, 0}));
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  EXPECT_EQ(info.LeadByte[0], 0);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  EXPECT_EQ(info.LeadByte[0], 0);
  EXPECT_FALSE(GetCPInfo(12345, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  // 0xA1 falls in the gap between the two ranges of page 932, so it is a whole character by
  // itself.
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1));  // half-width katakana
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 'A'));
  EXPECT_TRUE(IsValidCodePage(949));
  // CP_ACP asks for the current ANSI page and is not itself the number of a page.
  EXPECT_FALSE(IsValidCodePage(CP_ACP));
}

// Pairs a code-page number with iconv's name for the same encoding, and a text to convert.
struct PageText {
  UINT code_page;
  const char* iconv;
  std::u16string text;
};

// Every character exists in its row's encoding, or the round trip would not give the text back.
// The UTF-8 row ends in a surrogate pair: 5 units become 1 + 2 + 3 + 4 = 10 bytes.
const PageText kTexts[] = {
    {936, "CP936", u"\u4E2D\u6587\u6807\u51C6\u4EF6 GB"},
    {932, "CP932", u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8 \uFF71"},
    {949, "CP949", u"\uD55C\uAD6D\uC5B4 ko"},
    {950, "BIG5", u"\u4E2D\u6587\u6E2C\u8A66"},
    {1252, "CP1252", u"caf\u00E9 \u20AC \u0153"},
    {CP_UTF8, "UTF-8", u"a\u00E9\u4E2D\U0001F600"},
};

TEST(CodePage, ConversionsAgreeWithIconv) {
  for (const PageText& t : kTexts) {
    SCOPED_TRACE(t.iconv);
    // Views the units as raw bytes, which is UTF-16LE only on a little-endian machine.
    const std::string le(reinterpret_cast<const char*>(t.text.data()), t.text.size() * 2);
    const std::string bytes = iconv_convert(t.iconv, "UTF-16LE", le);
    const int n = static_cast<int>(bytes.size());
    const int m = static_cast<int>(t.text.size());
    // Measuring, converting into the exact size, and one element short.
    EXPECT_EQ(WideCharToMultiByte(t.code_page, 0, t.text.data(), m, nullptr, 0, nullptr, nullptr), n);
    std::vector<char> narrow(n);
    EXPECT_EQ(WideCharToMultiByte(t.code_page, 0, t.text.data(), m, narrow.data(), n, nullptr, nullptr), n);
    EXPECT_EQ(std::string(narrow.data(), n), bytes);
    // One byte short must give 0 and an error, not a cut-off result.
    EXPECT_EQ(WideCharToMultiByte(t.code_page, 0, t.text.data(), m, narrow.data(), n - 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(t.code_page, 0, bytes.data(), n, nullptr, 0), m);
    std::vector<char16_t> wide(m);
    // The strict flag must make no difference here, as iconv's bytes are valid.
    EXPECT_EQ(MultiByteToWideChar(t.code_page, MB_ERR_INVALID_CHARS, bytes.data(), n, wide.data(), m), m);
    EXPECT_EQ(std::u16string(wide.data(), m), t.text);
    // -1: up to and including the terminator.
    EXPECT_EQ(MultiByteToWideChar(t.code_page, 0, bytes.c_str(), -1, nullptr, 0), m + 1);
  }
}

TEST(CodePage, UnmappableAndInvalidText) {
  BOOL used = FALSE;
  char out[16];
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u4E2Db", 3, out, 16, nullptr, &used), 3);
  EXPECT_EQ(std::string(out, 3), "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u4E2D", 1, out, 16, "*", &used), 1);
  EXPECT_EQ(out[0], '*');
  // Set to TRUE beforehand, so the check below proves that the call clears the flag when nothing
  // was replaced.
  used = TRUE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", 2, out, 16, nullptr, &used), 2);
  EXPECT_FALSE(used);
  // UTF-8: an unpaired surrogate is U+FFFD, or refused under the flag; the
  // default-character arguments are not allowed.
  const char16_t lone[] = {u'a', 0xD800};
  // One byte for 'a' and three for U+FFFD make 4.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 2, out, 16, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(out, 4), "a\xEF\xBF\xBD");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 2, out, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // The text itself converts without trouble; the used-default pointer alone causes the refusal.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 16, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Bytes that make no character: refused under the flag, else U+FFFD.
  char16_t wide[8];
  // 0xD6 is a lead byte in page 936, and the text ends before its second byte.
  EXPECT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "a\xD6", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // The literal is split because 'b' is a hexadecimal digit and would otherwise be read as part of
  // the \xFF escape.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                                "a\xFF"
                                "b",
                                3, wide, 8),
            3);
  EXPECT_EQ(std::u16string(wide, 3), u"a\uFFFDb");
  // A length of 0 is an error, not an empty text; only -1 means "up to the terminator".
  EXPECT_EQ(MultiByteToWideChar(936, 0, "a", 0, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
