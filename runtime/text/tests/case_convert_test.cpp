// Case conversion of narrow text. The Latin-1 decision for bytes is taken
// once per process, so each running mode and session language is tried in a
// fresh child process (a death test in the threadsafe style re-executes this
// program); the rest runs here, in "Unicode" mode, where the decision is off
// and UTF-8 text goes through the wide case mapping.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/console/console.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_case.h"
#include "tests/support/console_sink_capture.h"

namespace {

// The checks in a new process; it passes when none of them failed.
void ExpectInChild(void (*checks)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        checks();
        exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string Upper(const std::string& s) {
  std::string out(s.size() + 1, '#');
  EXPECT_EQ(pro_str_toupper(s.c_str(), out.data()), 0);
  return out.c_str();
}

std::string Lower(const std::string& s) {
  std::string out(s.size() + 1, '#');
  EXPECT_EQ(pro_str_tolower(s.c_str(), out.data()), 0);
  return out.c_str();
}

std::string Title(const std::string& s) {
  std::string out(s.size() + 1, '#');
  EXPECT_EQ(pro_cnvrt_to_title(s.c_str(), out.data()), 0);
  return out.c_str();
}

// Every byte against the rule: ASCII letters always, the Latin-1 letters
// (but 0xD7 and 0xF7) with the decision on.
void ExpectByteRule(bool latin1) {
  for (int32_t b = 0; b < 256; ++b) {
    int32_t upper = b, lower = b;
    if (b >= 'a' && b <= 'z') upper = b - 32;
    if (b >= 'A' && b <= 'Z') lower = b + 32;
    if (latin1 && b >= 0xE0 && b <= 0xFE && b != 0xF7) upper = b - 32;
    if (latin1 && b >= 0xC0 && b <= 0xDE && b != 0xD7) lower = b + 32;
    EXPECT_EQ(pro_toupper_char(b), upper) << b;
    EXPECT_EQ(pro_tolower_char(b), lower) << b;
    // A plain char holding the byte gives the same value.
    EXPECT_EQ(pro_toupper_char((char)b), upper) << b;
  }
}

// -------------------------------------------------------- "Unicode" mode here

class CaseUnicodeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(btk_is_unicode_mode(), 1); }
};

TEST_F(CaseUnicodeTest, BytesFollowAsciiOnly) {
  EXPECT_EQ(pro_case_latin1_on(), 0);
  ExpectByteRule(false);
  char text[] = "Mixed \xC9t\xE9 42";
  EXPECT_EQ(pro_str_toupper_bytes(text, text), text + strlen(text)) << "the terminator's address";
  EXPECT_STREQ(text, "MIXED \xC9T\xE9 42");
  char out[32];
  EXPECT_EQ(pro_str_tolower_bytes(text, out), out + strlen(text));
  EXPECT_STREQ(out, "mixed \xC9t\xE9 42");
  EXPECT_EQ(pro_str_toupper_bytes(nullptr, out), nullptr);
}

TEST_F(CaseUnicodeTest, AsciiAndUtf8Text) {
  EXPECT_EQ(Upper("abc"), "ABC");
  EXPECT_EQ(Lower("MiXeD 1-2"), "mixed 1-2");
  // UTF-8 goes through the wide mapping, which maps Latin-1 in this mode.
  EXPECT_EQ(Upper("\xC3\xA9t\xC3\xA9 \xC3\xB7 \xC3\xBF"), "\xC3\x89T\xC3\x89 \xC3\xB7 \xC3\xBF");
  EXPECT_EQ(Lower("\xC3\x80LA \xE6\x97\xA5"), "\xC3\xA0la \xE6\x97\xA5");
  // The destination may be the source.
  char text[] = "gr\xC3\xBC\xC3\x9F";
  EXPECT_EQ(ConvertCase_BothEncodings(text, text, PRO_CASE_UPPER), 0);
  EXPECT_STREQ(text, "GR\xC3\x9C\xC3\x9F");
  EXPECT_EQ(ConvertCase_BothEncodings(nullptr, text, 1), 0);
  EXPECT_EQ(ConvertCase_BothEncodings(text, nullptr, 1), 0);
}

TEST_F(CaseUnicodeTest, TitleCase) {
  EXPECT_EQ(Title("hello world-x"), "Hello World-X");
  EXPECT_EQ(Title("mIXED cASE_9lives 2nd"), "Mixed Case_9lives 2nd");
  EXPECT_EQ(Title(""), "");
  EXPECT_EQ(Title("\xC3\xA9lan VITAL"), "\xC3\x89lan Vital");
  char text[] = "in place";
  EXPECT_EQ(pro_cnvrt_to_title(text, text), 0);
  EXPECT_STREQ(text, "In Place");
}

TEST_F(CaseUnicodeTest, TextThatIsNotUtf8IsCopiedAndReported) {
  const char bad[] = "ab\xC3(cd";
  char out[sizeof bad];
  // With the serious-error report switched off it answers 0.
  EXPECT_EQ(pro_str_toupper(bad, out), 0);
  EXPECT_STREQ(out, bad);
  dbg_err_crash_enable(1);
  ConsoleSinkCapture capture;
  EXPECT_EQ(pro_str_tolower(bad, out), 1) << "the report's result";
  EXPECT_STREQ(out, bad);
  char same[sizeof bad];
  memcpy(same, bad, sizeof bad);
  EXPECT_EQ(pro_cnvrt_to_title(same, same), 1);
  EXPECT_STREQ(same, bad);
  dbg_err_crash_enable(0);
  EXPECT_NE(capture.text().find("continuing from serious error"), std::string::npos) << capture.text();
}

TEST_F(CaseUnicodeTest, HasUpperAndHighByte) {
  struct {
    const char* text;
    int32_t upper, high;
  } cases[] = {
      {"abc", 0, 0},
      {"aBc", 1, 0},
      {"", 0, 0},
      {"\xC3\xA9t\xC3\xA9", 0, 1},  // été
      {"\xC3\x89t\xC3\xA9", 1, 1},  // Été, upper through the wide form
      {"\xC3\x97", 0, 1},           // the multiplication sign has no case
      {"\xC9t\xE9", 0, 1},          // not UTF-8: judged byte by byte
      {"\xC9T\xE9", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pro_str_has_upper(c.text), c.upper) << c.text;
    EXPECT_EQ(pro_str_has_high_byte(c.text), c.high) << c.text;
  }
  EXPECT_EQ(pro_str_has_upper(nullptr), 0);
  EXPECT_EQ(pro_str_has_high_byte(nullptr), 0);
}

// ------------------------------------------------ each mode in its own child

// A "Legacy" session of the language, as the host's start-up makes it.
void Legacy(int32_t language) {
  btk_set_legacy_mode();
  lang_set_session_language(language);
}

TEST(CaseModeChild, LegacyFrenchMapsLatin1Bytes) {
  ExpectInChild([] {
    Legacy(2);
    EXPECT_EQ(pro_tolower_char(0xC9), 0xE9);
    EXPECT_EQ(pro_tolower_char(0xD7), 0xD7);
    ExpectByteRule(true);
    // Byte by byte in "Legacy" mode, high bytes included.
    EXPECT_EQ(Upper("\xE9t\xE9 \xF7 \xFF"), "\xC9T\xC9 \xF7 \xFF");
    EXPECT_EQ(Lower("\xC0LA"), "\xE0la");
    EXPECT_EQ(pro_str_has_upper("\xC9t\xE9"), 1);
    EXPECT_EQ(pro_str_has_upper("\xE9t\xE9"), 0);
    // The decision stays with the language it was taken for.
    lang_set_session_language(1);
    EXPECT_EQ(pro_case_latin1_on(), 1);
    EXPECT_EQ(pro_toupper_char(0xE9), 0xC9);
  });
}

TEST(CaseModeChild, LegacyWesternLanguagesMapLatin1Bytes) {
  for (int32_t language : {3, 5, 7, 19}) {
    static int32_t current;
    current = language;
    ExpectInChild([] {
      Legacy(current);
      EXPECT_EQ(pro_case_latin1_on(), 1) << current;
      EXPECT_EQ(pro_toupper_char(0xE0), 0xC0) << current;
    });
  }
}

TEST(CaseModeChild, LegacyOtherLanguagesMapAsciiOnly) {
  for (int32_t language : {0, 1, 4, 6, 20}) {
    static int32_t current;
    current = language;
    ExpectInChild([] {
      Legacy(current);
      EXPECT_EQ(pro_case_latin1_on(), 0) << current;
      ExpectByteRule(false);
      EXPECT_EQ(Upper("\xE9t\xE9"), "\xE9T\xE9");
      // Taken once: a later Western language changes nothing.
      lang_set_session_language(2);
      EXPECT_EQ(pro_tolower_char(0xC9), 0xC9);
    });
  }
}

TEST(CaseModeChild, UnicodeModeIgnoresTheLanguage) {
  ExpectInChild([] {
    lang_set_session_language(2);
    EXPECT_EQ(pro_tolower_char(0xC9), 0xC9);
    EXPECT_EQ(pro_case_latin1_on(), 0);
    // The decision was taken in "Unicode" mode and is kept after a switch.
    btk_set_legacy_mode();
    EXPECT_EQ(pro_toupper_char(0xE9), 0xE9);
    EXPECT_EQ(Upper("\xE9t\xE9"), "\xE9T\xE9") << "\"Legacy\" mode converts byte by byte";
  });
}

}  // namespace
