// The table of locale names: the built-in rows, and the rows a locale
// resource file adds (its "[LOCALE]" "{WINDOWS}" part, lines cut at 260
// bytes, names cut to their 64-byte field, the file always closed).
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "tests/support/memory_test_support.h"

namespace {

TEST(LocaleNames, BuiltInRows) {
  struct Case {
    int32_t id;
    const char* first;
    const char* canonical;
  } cases[] = {{0, "usascii", "C"},
               {1, "japanese", "japanese"},
               {4, "russian", "russian"},
               {6, "usascii", "usascii"},
               {9, "chinese_tw", "cht"},
               {10, "chinese_cn", "chs"},
               {11, "usascii", "usascii"},
               {20, "slovak", "slovak"},
               {21, "", ""},
               {-1, "", ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(lang_locale_name_of_id(c.id), c.first) << c.id;
    EXPECT_STREQ(lang_canonical_name_of_id(c.id), c.canonical) << c.id;
    EXPECT_EQ(lang_is_known_language(c.id), c.first[0] != '\0' ? 1 : 0) << c.id;
  }
  struct Name {
    const char* name;
    int32_t id;
  } names[] = {{"C", 0},
               {"c", 0},
               {"JAPANESE", 1},
               {"Ru", 4},
               {"chs", 10},
               {"Chinese-Traditional", 9},
               {"klingon", -1},
               {"japanese ", -1},
               {"", -2},
               {"  \t", -2},
               {"\xC3\xA9\xC3\xA9", -2},
               {" x", -1}};
  for (const Name& n : names) EXPECT_EQ(lang_id_of_locale_name(n.name), n.id) << "\"" << n.name << "\"";
  EXPECT_EQ(lang_id_of_locale_name(nullptr), -1);

  memtest::ConsoleCapture console;
  lang_locale_init();
  EXPECT_EQ(console.Take(), "lang_locale_init: The locale table is already initialized!\n");
  EXPECT_EQ(lang_id_of_locale_name("japanese"), 1) << "the table is kept";
}

class LocaleFile : public ::testing::Test {
 protected:
  // Writes the file and loads it (appending); what the load printed.
  std::string Load(const std::string& text, int32_t* result, int32_t append = 1) {
    EXPECT_TRUE(dir.touch("pro_i18n.res", 0644, text));
    memtest::ConsoleCapture console;
    *result = langLoadExtTbl(path().c_str(), append);
    return console.Take();
  }
  std::string path() const { return dir / "pro_i18n.res"; }
  TempDir dir;
};

TEST_F(LocaleFile, RowsOfTheWindowsPartOfTheLocaleSection) {
  const std::string long_name(70, 'n');
  const std::string text =
      "! [LOCALE] in a comment does not count\n"
      "[OTHER]\n"
      "JAPANESE t1_before_locale\n"
      "[LOCALE]\n"
      "{UNIX}\n"
      "JAPANESE t1_unix\n"
      "{WINDOWS}\n"
      "! JAPANESE t1_comment\n"
      "JAPANESE  t1_ja\n"
      "GERMAN\tt1_de extra tokens\n"
      "Japanese t1_wrong_case\n"
      "KOREAN\n"
      "\n"
      "FRENCH t1_" +
      long_name +
      "\n"
      "CHINESE_CN t1_cn\n"
      "}\n"
      "JAPANESE t1_after_the_end\n";
  int32_t result = -9;
  const std::string printed = Load(text, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(printed, "Unrecognized language \"Japanese\" in " + path() + ".\n");
  struct Name {
    std::string name;
    int32_t id;
  } names[] = {{"t1_ja", 1},
               {"T1_JA", 1},
               {"t1_de", 3},
               {"t1_cn", 10},
               {"t1_before_locale", -1},
               {"t1_unix", -1},
               {"t1_comment", -1},
               {"t1_wrong_case", -1},
               {"t1_after_the_end", -1},
               // A name longer than its field is cut to 63 bytes.
               {("t1_" + long_name).substr(0, 63), 2},
               {"t1_" + long_name, -1}};
  for (const Name& n : names) EXPECT_EQ(lang_id_of_locale_name(n.name.c_str()), n.id) << n.name;
  // Added rows come after the built-in ones and are never canonical.
  EXPECT_STREQ(lang_locale_name_of_id(1), "japanese");
  EXPECT_STREQ(lang_canonical_name_of_id(10), "chs");
}

TEST_F(LocaleFile, BracketsEndTheReadingAndLongLinesAreCut) {
  int32_t result = -9;
  // "[" before "{WINDOWS}" ends the reading.
  EXPECT_EQ(Load("[LOCALE]\n[NEXT]\n{WINDOWS}\nJAPANESE t2_never\n", &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lang_id_of_locale_name("t2_never"), -1);

  // A line of more than 260 bytes is read as two: the first 260 bytes are a
  // line of their own (terminated, its name cut to 63 bytes); the rest is
  // the next line.
  const std::string first = "GERMAN " + std::string(253, 'g');
  EXPECT_EQ(Load("[LOCALE]\n{WINDOWS}\n" + first + "FRENCH t2_fr\nSPANISH t2_es\n", &result), "");
  EXPECT_EQ(lang_id_of_locale_name(std::string(63, 'g').c_str()), 3);
  EXPECT_EQ(lang_id_of_locale_name("t2_fr"), 2);
  EXPECT_EQ(lang_id_of_locale_name("t2_es"), 7);
}

TEST_F(LocaleFile, FilesThatDoNotOpen) {
  // The table is built, and the default resource file looked for, on the
  // first lookup: before the capture, so that only this test's lines count.
  lang_id_of_locale_name("C");
  EXPECT_EQ(langLoadExtTbl(nullptr, 1), 100);
  memtest::ConsoleCapture console;
  const std::string missing = dir / "none.res";
  EXPECT_EQ(langLoadExtTbl(missing.c_str(), 1), -1);
  EXPECT_EQ(console.Take(), "\nlangLoadExtTbl: File \"" + missing + "\" could not be opened.\n");
  // A plain name that is not here is looked for under "PRO_DIRECTORY"\text\;
  // without that variable there is nowhere to look and nothing is printed.
  btk_putenv("PRO_DIRECTORY=");
  EXPECT_EQ(langLoadExtTbl("no_such_locale_file.res", 1), -1);
  EXPECT_EQ(console.Take(), "");
  ASSERT_TRUE(dir.mkdir("text"));
  ASSERT_TRUE(dir.touch("text/t3.res", 0644, "[LOCALE]\n{WINDOWS}\nITALIAN t3_it\n"));
  const std::string assignment = "PRO_DIRECTORY=" + dir.path();
  btk_putenv(assignment.c_str());
  EXPECT_EQ(langLoadExtTbl("t3.res", 1), 0);
  EXPECT_EQ(lang_id_of_locale_name("t3_it"), 5);
  EXPECT_EQ(langLoadExtTbl("t3_missing.res", 1), -1);
  EXPECT_EQ(console.Take(), "\nlangLoadExtTbl: File \"t3_missing.res\" could not be opened.\n");
  btk_putenv("PRO_DIRECTORY=");
}

TEST_F(LocaleFile, WithoutAppendTheFileReplacesEveryRow) {
  // The built-in rows go too, so this runs in a child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int32_t result = -9;
        Load("[LOCALE]\n{WINDOWS}\nJAPANESE t4_only\n", &result, 0);
        const bool ok = result == 0 && lang_id_of_locale_name("t4_only") == 1 &&
                        lang_id_of_locale_name("japanese") == -1 && lang_canonical_name_of_id(1)[0] == '\0' &&
                        std::string(lang_locale_name_of_id(1)) == "t4_only";
        exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
