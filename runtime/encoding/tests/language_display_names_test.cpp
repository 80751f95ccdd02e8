// The start-up's table of English language names against the ICU the
// program runs with: row by row, and the language it finds for a name
// against the scan the start-up made before it had the table (ICU asked
// for the display name of every ISO language in turn, the first name that
// begins the text winning), for every name the start-up can meet.
#include <strings.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/encoding/strings/whole_string.h"

namespace {

// ICU's English display name of an ISO language in UTF-8 as the start-up
// took it (at most 128 units, 63 bytes); "" when ICU gives none.
std::string icu_display_name(const char* iso) {
  UChar display[129];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = uloc_getDisplayLanguage(iso, "en_US", display, 128, &status);
  if (U_FAILURE(status) || n <= 0) return "";
  display[n < 128 ? n : 128] = 0;
  char name[64];
  const size_t written = btk_wcstombs_utf8(name, display, sizeof name - 1);
  if (written == static_cast<size_t>(-1)) return "";
  return std::string(name, written);
}

using Names = std::vector<std::pair<const char*, std::string>>;

// ICU's names of every ISO language, in ICU's order, asked now.
Names icu_names() {
  Names names;
  for (const char* const* iso = uloc_getISOLanguages(); *iso != nullptr; ++iso)
    names.emplace_back(*iso, icu_display_name(*iso));
  return names;
}

// The scan: the first ISO language whose display name begins the text,
// letter case aside; null when none does.
const char* scan(const Names& names, const std::string& text) {
  for (const auto& [iso, name] : names)
    if (!name.empty() && strncasecmp(text.c_str(), name.c_str(), name.size()) == 0) return iso;
  return nullptr;
}

std::string shown(const char* code) { return code != nullptr ? code : "(none)"; }

TEST(LanguageDisplayNames, TheTableIsIcusNames) {
  const Names names = icu_names();
  std::string expected_rows;  // the table as it should read, on a mismatch
  bool same = true;
  int32_t row = 0;
  for (const auto& [iso, name] : names) {
    if (name.empty()) continue;
    expected_rows += "    {\"" + std::string(iso) + "\", \"" + name + "\"},\n";
    const char* table_name = "";
    const char* table_code = btk_language_names_row(row++, &table_name);
    if (table_code == nullptr || std::string(table_code) != iso || table_name != name) same = false;
  }
  const char* unused = nullptr;
  if (btk_language_names_row(row, &unused) != nullptr) same = false;
  EXPECT_TRUE(same) << "the table of language_display_names.cpp differs from ICU's names; its rows are now:\n"
                    << expected_rows;
}

// Every name the start-up can be handed: the ISO codes, each display name
// as written, in either case, followed by more text and cut short, the
// locales ICU knows, the Windows and C-library language names, and the
// names the start-up tests use.
std::vector<std::string> inputs(const Names& names) {
  std::vector<std::string> all = {"",
                                  "C",
                                  "C.UTF-8",
                                  "POSIX",
                                  "en_US.UTF-8",
                                  "english",
                                  "English_United States.1252",
                                  "german",
                                  "German_Germany.1252",
                                  "japanese",
                                  "JAPANESE",
                                  "jApAnEsE",
                                  "Japanese_Japan.932",
                                  "ja_site",
                                  "chinese",
                                  "chinese-simplified",
                                  "chinese-traditional",
                                  "Chinese (Simplified)_China.936",
                                  "chinese_tw",
                                  "chinese_cn",
                                  "chs",
                                  "cht",
                                  "korean",
                                  "russian",
                                  "french",
                                  "italian",
                                  "spanish",
                                  "czech",
                                  "hungarian",
                                  "polish",
                                  "slovak",
                                  "portuguese",
                                  "usascii",
                                  "klingon",
                                  "xyzzy",
                                  "   ",
                                  "\xC3\xA9\xC3\xA9",
                                  "norwegian bokm\xC3\xA5l",
                                  "volap\xC3\xBCk"};
  for (const auto& [iso, name] : names) {
    all.push_back(iso);
    if (name.empty()) continue;
    std::string lower = name, upper = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    for (const std::string& form : {name, lower, upper}) {
      all.push_back(form);
      all.push_back(form + "_United States.1252");
      all.push_back(form + "x");
      all.push_back(form.substr(0, form.size() - 1));
    }
  }
  for (int32_t i = 0; i < uloc_countAvailable(); ++i) all.push_back(uloc_getAvailable(i));
  return all;
}

TEST(LanguageDisplayNames, SameLanguageAsAskingIcuForEveryName) {
  const std::string saved = uloc_getDefault();
  // The default locales the start-up leaves behind under "C", Japanese
  // and German sessions; the names are asked in English whatever it is.
  for (const char* default_locale : {"en_US_POSIX", "ja_JP", "de_DE"}) {
    SCOPED_TRACE(default_locale);
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(default_locale, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const Names names = icu_names();
    int32_t found = 0, mismatches = 0;
    for (const std::string& raw : inputs(names)) {
      // The start-up hands over the language part of the locale name.
      char language[64] = "";
      status = U_ZERO_ERROR;
      uloc_getLanguage(raw.c_str(), language, sizeof language - 1, &status);
      if (U_FAILURE(status)) language[0] = '\0';
      for (const std::string& text : {raw, std::string(language)}) {
        const char* expected = scan(names, text);
        const char* got = btk_language_named_at_start(text.c_str());
        if (expected != nullptr) ++found;
        if (shown(expected) != shown(got) && ++mismatches <= 20)
          ADD_FAILURE() << "\"" << text << "\": ICU's names give " << shown(expected) << ", the table " << shown(got);
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(found, 1000) << "the inputs reach the names";
  }
  UErrorCode status = U_ZERO_ERROR;
  uloc_setDefault(saved.c_str(), &status);
}

TEST(LanguageDisplayNames, NamesOfTheStartup) {
  // The first language in ICU's order wins: "English" begins
  // "english_united states", and "Chinese" begins "chinese-simplified".
  const struct {
    const char* text;
    const char* code;
  } cases[] = {{"english", "en"}, {"japanese", "ja"}, {"german", "de"},   {"chinese", "zh"},  {"korean", "ko"},
               {"c", nullptr},    {"", nullptr},      {"klingon", "tlh"}, {"xyzzy", nullptr}, {"usascii", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(shown(btk_language_named_at_start(c.text)), shown(c.code)) << c.text;
  EXPECT_EQ(btk_language_named_at_start(nullptr), nullptr);
}

}  // namespace
