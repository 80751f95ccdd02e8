// The C runtime's locale: Windows and POSIX names, the ANSI code page it
// selects, and the multibyte functions under the LC_CTYPE code page.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "emu/crt/crt_locale.h"
#include "emu/win32/core/types.h"
#include "tests/support/scoped_env.h"

namespace {

// The C runtime's locale is process-wide: each test leaves it at "C".
class CrtLocale : public testing::Test {
 protected:
  void TearDown() override { crt_setlocale(LC_ALL, "C"); }
};

TEST_F(CrtLocale, WindowsAndPosixNames) {
  const struct {
    const char* name;
    const char* answer;
    UINT code_page;
  } cases[] = {
      {"english", "English_United States.1252", 1252},
      {"japanese", "Japanese_Japan.932", 932},
      {"chs", "Chinese_People's Republic of China.936", 936},
      {"cht", "Chinese_Taiwan.950", 950},
      {"KOREAN", "Korean_Korea.949", 949},
      {"russian", "Russian_Russia.1251", 1251},
      {"german-swiss", "German_Switzerland.1252", 1252},
      {"ptg", "Portuguese_Portugal.1252", 1252},
      {"French_France.850", "French_France.850", 850},
      {"french.99999", nullptr, 0},
      {"Japanese_Japan.932", "Japanese_Japan.932", 932},
      {"english.utf8", "English_United States.utf8", 65001},
      {"C", "C", 0},
      {"C.UTF-8", "C.UTF-8", 65001},
      {"ja_JP", "ja_JP", 932},
      {"zh_CN.GBK", "zh_CN.GBK", 936},
      {"klingon", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    crt_setlocale(LC_ALL, "C");
    const char* answer = crt_setlocale(LC_ALL, c.name);
    if (c.answer == nullptr) {
      EXPECT_EQ(answer, nullptr);
      EXPECT_STREQ(crt_setlocale(LC_ALL, nullptr), "C");  // unchanged
      continue;
    }
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, c.answer);
    EXPECT_EQ(crt_locale_code_page(), c.code_page);
  }
  // The user's default: language from EMU_LANGID, code page the ANSI one.
  ScopedEnv id("EMU_LANGID", "0x0411");
  ScopedEnv acp("EMU_ACP", "932");
  EXPECT_STREQ(crt_setlocale(LC_ALL, ""), "Japanese_Japan.932");
  // Categories apart: the composite answer.
  EXPECT_STREQ(crt_setlocale(LC_NUMERIC, "C"), "C");
  EXPECT_STREQ(crt_setlocale(LC_ALL, nullptr),
               "LC_COLLATE=Japanese_Japan.932;LC_CTYPE=Japanese_Japan.932;LC_MONETARY=Japanese_Japan.932;"
               "LC_NUMERIC=C;LC_TIME=Japanese_Japan.932");
  EXPECT_EQ(crt_setlocale(12345, "C"), nullptr);
}

TEST_F(CrtLocale, MultibyteFunctionsFollowTheCtypeCodePage) {
  char16_t u = 0;
  char bytes[8];
  // "C": every byte is the unit of its value; units above 0xFF fail.
  EXPECT_EQ(crt_mbtowc(&u, "\xA4", 1), 1);
  EXPECT_EQ(u, 0xA4);
  EXPECT_EQ(crt_mb_cur_max(), 1);
  errno = 0;
  EXPECT_EQ(crt_wctomb(bytes, 0x4E2D), -1);
  EXPECT_EQ(errno, 42);

  ASSERT_NE(crt_setlocale(LC_ALL, "chs"), nullptr);
  EXPECT_EQ(crt_mb_cur_max(), 2);
  EXPECT_EQ(crt_mbtowc(&u, "\xD6\xD0", 2), 2);
  EXPECT_EQ(u, 0x4E2D);
  EXPECT_EQ(crt_mbtowc(&u, "\xD6\xD0", 1), -1);  // the lead byte alone
  EXPECT_EQ(crt_mbtowc(&u, "\xD6", 8), -1);      // cut by the terminator
  EXPECT_EQ(crt_mbtowc(&u, "", 1), 0);
  EXPECT_EQ(crt_mbtowc(nullptr, nullptr, 0), 0);
  EXPECT_EQ(crt_wctomb(bytes, 0x6587), 2);
  EXPECT_EQ(std::string(bytes, 2), "\xCE\xC4");
  EXPECT_EQ(crt_wctomb(bytes, 0xD800), -1);

  const std::string gbk = "a\xD6\xD0\xCE\xC4";
  EXPECT_EQ(crt_mbstowcs(nullptr, gbk.c_str(), 0), 3u);
  char16_t wide[4] = {9, 9, 9, 9};
  EXPECT_EQ(crt_mbstowcs(wide, gbk.c_str(), 4), 3u);
  EXPECT_EQ(std::u16string(wide), u"a\u4E2D\u6587");
  wide[2] = 9;
  EXPECT_EQ(crt_mbstowcs(wide, gbk.c_str(), 2), 2u);  // full: no terminator
  EXPECT_EQ(wide[2], 9);
  EXPECT_EQ(crt_mbstowcs(wide, "\xD6", 4), static_cast<size_t>(-1));
  EXPECT_EQ(crt_wcstombs(nullptr, u"a\u4E2D", 0), 3u);
  char narrow[8] = {};
  EXPECT_EQ(crt_wcstombs(narrow, u"a\u4E2D\u6587", 4), 3u);  // the second character does not fit
  EXPECT_EQ(std::string(narrow, 3), "a\xD6\xD0");
  EXPECT_EQ(crt_wcstombs(narrow, u"a\u4E2D", 8), 3u);
  EXPECT_STREQ(narrow, "a\xD6\xD0");
  EXPECT_EQ(crt_wcstombs(narrow, u"\u0E01", 8), static_cast<size_t>(-1));  // Thai: not in GBK

  // UTF-8: a character beyond the BMP takes two units in the whole-text
  // forms and cannot be one wide character.
  ASSERT_NE(crt_setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(crt_mbtowc(&u, "\xF0\x9F\x98\x80", 4), -1);
  EXPECT_EQ(crt_mbstowcs(wide, "\xF0\x9F\x98\x80", 4), 2u);
  EXPECT_EQ(std::u16string(wide, 2), u"\U0001F600");
  EXPECT_EQ(crt_wcstombs(narrow, u"\U0001F600", 8), 4u);
}

}  // namespace
