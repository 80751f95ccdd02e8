// Wide case mapping by the session's rule. The Latin-1 decision is taken
// once per process, so each running mode and language is tried in a fresh
// child process (a death test run in the threadsafe style re-executes this
// program); the string forms run here, in "Unicode" mode. Python's
// str.upper and str.lower over U+0000-U+00FF are the peer, with the
// mapping's deliberate departures named.
#include <locale.h>
#include <stdlib.h>

#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_case.h"
#include "tests/support/child_run.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "tests/support/memory_test_support.h"

namespace {

// Runs the checks in a new process; it passes when none of them failed.
void ExpectCaseChecksInChild(void (*checks)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        checks();
        exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A "Legacy" session of the language under the C library's locale.
void Legacy(int32_t language, const char* locale) {
  btk_set_legacy_mode();
  lang_set_session_language(language);
  ASSERT_NE(crt_setlocale(LC_CTYPE, locale), nullptr) << locale;
}

TEST(LangCaseChild, UnicodeModeMapsLatin1WhateverTheLanguage) {
  ExpectCaseChecksInChild([] {
    lang_set_session_language(1);
    // Threads that meet the first use together all see the one decision.
    std::vector<std::thread> threads;
    std::atomic<int32_t> mapped{0};
    for (int i = 0; i < 8; ++i) threads.emplace_back([&mapped] { mapped += btk_lang_towupper(0xE9) == 0xC9 ? 1 : 0; });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mapped.load(), 8);
    EXPECT_EQ(btk_lang_latin1_case_on(), 1);
    EXPECT_EQ(btk_lang_towlower(0xC0), 0xE0);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xC9);
    EXPECT_EQ(btk_lang_towupper(0xFE), 0xDE);
    // The two excluded characters and the ends outside the ranges.
    EXPECT_EQ(btk_lang_towupper(0xF7), 0xF7);
    EXPECT_EQ(btk_lang_towlower(0xD7), 0xD7);
    EXPECT_EQ(btk_lang_towupper(0xFF), 0xFF);
    EXPECT_EQ(btk_lang_towlower(0xDF), 0xDF);
    EXPECT_EQ(btk_lang_towupper(0xDF), 0xDF);
    EXPECT_EQ(btk_lang_towlower(0xBF), 0xBF);
    EXPECT_EQ(btk_lang_towupper(0x0101), 0x0101);
  });
}

TEST(LangCaseChild, LegacyGermanUnderCodePage1252) {
  ExpectCaseChecksInChild([] {
    Legacy(3, "german.1252");
    EXPECT_EQ(btk_lang_latin1_case_on(), 1);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xC9);
    EXPECT_EQ(btk_lang_towupper(0xF7), 0xF7);
    EXPECT_EQ(btk_lang_towlower(0xC4), 0xE4);
    // The decision stays with the language it was taken for.
    lang_set_session_language(1);
    EXPECT_EQ(btk_lang_latin1_case_on(), 1);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xC9);
  });
}

TEST(LangCaseChild, LegacyJapaneseMapsAsciiOnly) {
  ExpectCaseChecksInChild([] {
    Legacy(1, "japanese.932");
    EXPECT_EQ(btk_lang_latin1_case_on(), 0);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xE9);
    EXPECT_EQ(btk_lang_towlower(0xC0), 0xC0);
    EXPECT_EQ(btk_lang_towupper(u'q'), u'Q');
    EXPECT_EQ(btk_lang_towlower(u'Q'), u'q');
    lang_set_session_language(3);
    EXPECT_EQ(btk_lang_latin1_case_on(), 0) << "taken once";
  });
}

TEST(LangCaseChild, LegacyBoundsAreTheLocalesCharactersForTheBytes) {
  // Under code page 1251 the six bytes are Cyrillic letters, so the ranges
  // are U+0430-U+044E (without U+0447) and U+0410-U+042E (without U+0427).
  ExpectCaseChecksInChild([] {
    Legacy(7, "russian.1251");
    EXPECT_EQ(btk_lang_latin1_case_on(), 1);
    EXPECT_EQ(btk_lang_towupper(0x0431), 0x0411);
    EXPECT_EQ(btk_lang_towupper(0x0447), 0x0447);
    EXPECT_EQ(btk_lang_towlower(0x0427), 0x0427);
    EXPECT_EQ(btk_lang_towlower(0x042E), 0x044E);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xE9);
  });
}

TEST(LangCaseChild, LegacyUnderUtf8KeepsTheBytesValues) {
  // A UTF-8 locale has no character for a lone byte 0xE0; the bounds then
  // keep the bytes' values rather than whatever a failed conversion left.
  ExpectCaseChecksInChild([] {
    Legacy(2, "C.UTF-8");
    EXPECT_EQ(btk_lang_latin1_case_on(), 1);
    EXPECT_EQ(btk_lang_towupper(0xE9), 0xC9);
    EXPECT_EQ(btk_lang_towupper(0xF7), 0xF7);
    EXPECT_EQ(btk_lang_towlower(0xC0), 0xE0);
  });
}

// ------------------------------------------------ Python as the peer

// Python's upper and lower case of each of U+0000-U+00FF, as code points
// (ß upper-cases to two).
struct PeerCase {
  std::vector<char32_t> upper, lower;
};

std::vector<PeerCase> PythonCases() {
  static const char kScript[] =
      "for c in range(256):\n"
      "    ch = chr(c)\n"
      "    print(' '.join('%x' % ord(u) for u in ch.upper()) + ';' + ' '.join('%x' % ord(l) for l in ch.lower()))\n";
  const ChildResult r = RunProgram({"python3", "-c", kScript}, ExactEnvironment({}));
  std::vector<PeerCase> cases;
  if (r.status != 0) return cases;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    PeerCase c;
    const size_t semi = line.find(';');
    std::istringstream upper(line.substr(0, semi)), lower(line.substr(semi + 1));
    for (std::string h; upper >> h;) c.upper.push_back(static_cast<char32_t>(std::stoul(h, nullptr, 16)));
    for (std::string h; lower >> h;) c.lower.push_back(static_cast<char32_t>(std::stoul(h, nullptr, 16)));
    cases.push_back(c);
  }
  return cases;
}

// Compares the session's mapping of U+0000-U+00FF with Python's. A
// departure leaves a character unchanged where Python changes it: upper
// departures are the characters in `upper_kept`, lower ones those in
// `lower_kept`; each is checked to be one. The string forms agree with the
// single-character ones.
void ExpectPythonWithDepartures(const std::set<char16_t>& upper_kept, const std::set<char16_t>& lower_kept) {
  const std::vector<PeerCase> peer = PythonCases();
  ASSERT_EQ(peer.size(), 256u) << "python3 did not answer";
  std::u16string all, upper_all, lower_all;
  for (char16_t c = 1; c < 256; ++c) all.push_back(c);
  for (char16_t c = 0; c < 256; ++c) {
    const char16_t ours_upper = btk_lang_towupper(c), ours_lower = btk_lang_towlower(c);
    if (c != 0) upper_all.push_back(ours_upper), lower_all.push_back(ours_lower);
    const PeerCase& p = peer[c];
    if (upper_kept.count(c) != 0) {
      EXPECT_EQ(ours_upper, c) << "upper departure U+" << std::hex << static_cast<unsigned>(c);
      EXPECT_NE(p.upper, std::vector<char32_t>{c}) << "not a departure: U+" << std::hex << static_cast<unsigned>(c);
    } else {
      EXPECT_EQ(std::vector<char32_t>{ours_upper}, p.upper) << "upper U+" << std::hex << static_cast<unsigned>(c);
    }
    if (lower_kept.count(c) != 0) {
      EXPECT_EQ(ours_lower, c) << "lower departure U+" << std::hex << static_cast<unsigned>(c);
      EXPECT_NE(p.lower, std::vector<char32_t>{c}) << "not a departure: U+" << std::hex << static_cast<unsigned>(c);
    } else {
      EXPECT_EQ(std::vector<char32_t>{ours_lower}, p.lower) << "lower U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  std::vector<char16_t> out(all.size() + 1);
  btk_lang_wcs_toupper(all.c_str(), out.data());
  EXPECT_EQ(std::u16string(out.data()), upper_all);
  btk_lang_wcs_tolower(all.c_str(), out.data());
  EXPECT_EQ(std::u16string(out.data()), lower_all);
}

// Where the Latin-1 letters are mapped, three characters keep their case:
// U+00B5 MICRO SIGN and U+00FF upper-case outside Latin-1 (U+039C,
// U+0178), and U+00DF upper-cases to two characters ("SS").
const std::set<char16_t> kLatin1UpperKept = {0xB5, 0xDF, 0xFF};

// Where only ASCII is mapped, every Latin-1 letter that Python maps keeps
// its case.
std::set<char16_t> Latin1Letters(bool upper_case) {
  std::set<char16_t> kept = {0xB5, 0xDF, 0xFF};
  for (char16_t c = 0xC0; c <= 0xFE; ++c)
    if (c != 0xD7 && c != 0xF7 && (c >= 0xE0) == upper_case) kept.insert(c);
  if (!upper_case) kept.erase(0xB5), kept.erase(0xDF), kept.erase(0xFF);
  return kept;
}

TEST(LangCasePeer, UnicodeModeAgainstPython) {
  ExpectCaseChecksInChild([] {
    lang_set_session_language(1);
    ExpectPythonWithDepartures(kLatin1UpperKept, {});
  });
}

TEST(LangCasePeer, LegacyGermanUnderCodePage1252AgainstPython) {
  ExpectCaseChecksInChild([] {
    Legacy(3, "german.1252");
    ExpectPythonWithDepartures(kLatin1UpperKept, {});
  });
}

TEST(LangCasePeer, LegacyJapaneseAsciiOnlyAgainstPython) {
  ExpectCaseChecksInChild([] {
    Legacy(1, "japanese.932");
    ExpectPythonWithDepartures(Latin1Letters(true), Latin1Letters(false));
  });
}

// ------------------------------------------------ string forms, "Unicode"

class LangCaseStrings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(btk_lang_latin1_case_on(), 1) << "this process runs in \"Unicode\" mode"; }
};

TEST_F(LangCaseStrings, UpperAndLowerWholeAndBounded) {
  char16_t out[32];
  EXPECT_EQ(btk_lang_wcs_toupper(u"abc \u00E9\u00F7\u00FF z", out), 1);
  EXPECT_EQ(std::u16string(out), u"ABC \u00C9\u00F7\u00FF Z");
  EXPECT_EQ(btk_lang_wcs_tolower(u"ABC \u00C9\u00D7 Z", out), 1);
  EXPECT_EQ(std::u16string(out), u"abc \u00E9\u00D7 z");
  // In place.
  char16_t text[] = u"mixed Text";
  EXPECT_EQ(btk_lang_wcs_toupper(text, text), 1);
  EXPECT_EQ(std::u16string(text), u"MIXED TEXT");

  struct Case {
    int32_t count;
    const char16_t* upper;
  } cases[] = {{1, u""}, {2, u"A"}, {4, u"ABC"}, {5, u"ABCD"}, {9, u"ABCD"}};
  for (const Case& c : cases) {
    char16_t bounded[10];
    for (char16_t& u : bounded) u = 0x5A5A;
    EXPECT_EQ(btk_lang_wcs_toupper_n(u"abcd", bounded, c.count), 1);
    EXPECT_EQ(std::u16string(bounded), c.upper) << c.count;
    EXPECT_EQ(bounded[c.count < 9 ? c.count : 9], 0x5A5A) << "nothing past count units";
    EXPECT_EQ(btk_lang_wcs_tolower_n(u"ABCD", bounded, c.count), 1);
  }
  // No room even for the terminator, or no text: nothing written, 0.
  char16_t untouched = 0x5A5A;
  EXPECT_EQ(btk_lang_wcs_toupper_n(u"abc", &untouched, 0), 0);
  EXPECT_EQ(btk_lang_wcs_tolower_n(u"abc", &untouched, -3), 0);
  EXPECT_EQ(untouched, 0x5A5A);
  EXPECT_EQ(btk_lang_wcs_toupper(nullptr, out), 0);
  EXPECT_EQ(btk_lang_wcs_tolower(u"x", nullptr), 0);
}

TEST_F(LangCaseStrings, CapitalizeStartsEachAlphabeticRun) {
  struct Case {
    const char16_t* text;
    const char16_t* capitalised;
  } cases[] = {{u"hELLO wORLD", u"Hello World"},
               {u"x1y", u"X1Y"},
               {u"\u00E9COLE-\u00E0", u"\u00C9cole-\u00C0"},
               {u"  a", u"  A"},
               {u"", u""}};
  for (const Case& c : cases) {
    char16_t out[32];
    EXPECT_EQ(btk_lang_wcs_capitalize(c.text, out), 1);
    EXPECT_EQ(std::u16string(out), c.capitalised);
  }
}

TEST_F(LangCaseStrings, CaseScanTitleCaseAndFixCase) {
  struct Case {
    const char16_t* text;
    int32_t upper, lower;
    const char16_t* title;  // null: no new string
  } cases[] = {
      {u"JOHN SMITH", 1, 0, u"John Smith"},
      {u"john/smith", 0, 1, u"John/Smith"},
      {u"John", 1, 1, nullptr},
      {u"123 -", 0, 0, nullptr},
      {u"\u00C9T\u00C9", 1, 0, u"\u00C9t\u00E9"},
      {u"a  b", 0, 1, u"A  B"},
  };
  for (const Case& c : cases) {
    int32_t upper = 7, lower = 7;
    btk_lang_wcs_case_scan(c.text, &upper, &lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
    char16_t* title = btk_lang_wcs_title_case_dup(c.text);
    if (c.title == nullptr) {
      EXPECT_EQ(title, nullptr);
    } else {
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(std::u16string(title), c.title);
      memmgr_freemem(title);
    }
    std::u16string fixed(c.text);
    btk_lang_wcs_fix_case(fixed.data());
    EXPECT_EQ(std::u16string(fixed.c_str()), c.title != nullptr ? c.title : c.text);
  }
  int32_t upper = 7, lower = 7;
  btk_lang_wcs_case_scan(nullptr, &upper, &lower);
  EXPECT_EQ(upper + lower, 0);
  EXPECT_EQ(btk_lang_wcs_title_case_dup(nullptr), nullptr);
  btk_lang_wcs_fix_case(nullptr);

  // Out of memory: the all-upper text needs two copies (lower-cased, then
  // capitalised); when either cannot be had there is no result, nothing is
  // left behind, and fixing the case leaves the text as it was.
  std::u16string upper_text;
  for (int i = 0; i < 30; ++i) upper_text += u"JOHN SMITH ";
  {
    memtest::ConsoleCapture console;
    for (int allowed = 0; allowed < 2; ++allowed) {
      memtest::CrtFailure fail(allowed);
      EXPECT_EQ(btk_lang_wcs_title_case_dup(upper_text.c_str()), nullptr) << allowed;
      std::u16string kept = upper_text;
      btk_lang_wcs_fix_case(kept.data());
      EXPECT_EQ(kept, upper_text) << allowed;
    }
  }
  std::u16string fixed_text = upper_text;
  btk_lang_wcs_fix_case(fixed_text.data());
  EXPECT_EQ(fixed_text.substr(0, 22), u"John Smith John Smith ");

  // Title words upper-case whatever follows a space or a slash, and nothing
  // else.
  char16_t words[] = u"abc def/ghi-jkl";
  btk_lang_wcs_title_words(words);
  EXPECT_EQ(std::u16string(words), u"Abc Def/Ghi-jkl");
}

}  // namespace
