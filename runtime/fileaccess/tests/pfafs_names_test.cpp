// The Windows location's small name tests: name characters (also as the
// text layer reaches them), drive numbers, version numbers, version
// stripping, drive-relative names and drive completion.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/text/pro_strutil.h"

namespace {

TEST(PfafsNames, NameCharactersAreAsciiLettersDigitsUnderscoreAndHyphen) {
  for (int32_t c = 0; c < 0x10000; ++c) {
    const bool expected =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    ASSERT_EQ(pfafs_is_name_char(static_cast<char16_t>(c)), expected ? 1 : 0) << c;
    if (c < 0x100) {
      ASSERT_EQ(pfafs_is_name_char_narrow(static_cast<char>(c)), expected ? 1 : 0) << c;
    }
  }
}

// The text layer's name check reaches the file system's test through the
// services table, and tests locally when the table has no entry.
int32_t accept_e_acute(char16_t c) { return c == u'\u00e9' || pfafs_is_name_char(c); }

TEST(PfafsNames, TextLayerAsksThroughTheServicesTable) {
  const tk_base_services* installed = tk_base_services_get();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->is_name_char, &pfafs_is_name_char);
  EXPECT_EQ(pro_wname_has_bad_char(u"ab_-09"), 0);
  EXPECT_EQ(pro_wname_has_bad_char(u"ab\u00e9"), 1);
  tk_base_services other = *installed;
  other.is_name_char = accept_e_acute;
  tk_base_services_install(&other);
  EXPECT_EQ(pro_wname_has_bad_char(u"ab\u00e9"), 0);
  other.is_name_char = nullptr;
  EXPECT_EQ(pro_wname_has_bad_char(u"ab\u00e9"), 1);
  EXPECT_EQ(pro_wname_has_bad_char(u"ab_-09"), 0);
  tk_base_services_install(installed);
}

TEST(PfafsNames, DriveNumbers) {
  const struct {
    int32_t c, number;
  } cases[] = {{'A', 1},  {'a', 1},  {'Z', 26}, {'z', 26}, {'d', 4}, {'@', -1},
               {'[', -1}, {'`', -1}, {'{', -1}, {'1', -1}, {0, -1},  {0xC4, -1}};
  for (const auto& c : cases) EXPECT_EQ(pfafs_drive_number(c.c), c.number) << c.c;
}

TEST(PfafsNames, VersionNumbers) {
  const struct {
    const char16_t* text;
    int32_t answer;
  } cases[] = {
      {u"", 1},
      {u"3", 1},
      {u"0012", 1},
      {u"+7", 1},
      {u"-7", 1},
      {u"99999999999", 1},
      {u"+", 1},  // a sign followed by no digit at all: nothing but digits follow
      {u"1a", 0},
      {u"a1", 0},
      {u"+-1", 0},
      {u"1-", 0},
      {u" 1", 0},
      {u"1.2", 0},
      {u"\uff11\uff12", 1},  // the port table's wide digit test takes full-width digits
  };
  for (const auto& c : cases) EXPECT_EQ(pfafs_is_version_number(c.text), c.answer);
  EXPECT_EQ(pfafs_is_version_number(nullptr), 0);
}

TEST(PfafsNames, StripVersionCutsOnlyTheFileName) {
  const struct {
    const char *path, *stripped;
  } cases[] = {
      {"a.prt.3", "a.prt"},
      {"c:\\dir\\a.prt.3", "c:\\dir\\a.prt"},
      {"a.prt", "a.prt"},
      {"a", "a"},
      {"", ""},
      {"a.b.c.d", "a.b"},
      // Points in directory names are not versions.
      {"c:\\v1.2\\a.prt", "c:\\v1.2\\a.prt"},
      {"c:\\v1.2.3\\a", "c:\\v1.2.3\\a"},
      // A leading point belongs to the name and counts as its first.
      {".cfg.2", ".cfg"},
      {"c:\\d\\.cfg.2", "c:\\d\\.cfg"},
      {".cfg", ".cfg"},
      {"c:\\d\\", "c:\\d\\"},
      // Only '\' separates here: the whole text is one name.
      {"c:/v1.2/a.prt", "c:/v1.2/a"},
  };
  for (const auto& c : cases) {
    char out[PFA_NAME_SIZE];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(pfafs_strip_version(c.path, out), 1);
    EXPECT_STREQ(out, c.stripped) << c.path;
  }
  // In place, and a path longer than the output buffer is cut to it.
  char same[PFA_NAME_SIZE] = "d:\\a.prt.12";
  EXPECT_EQ(pfafs_strip_version(same, same), 1);
  EXPECT_STREQ(same, "d:\\a.prt");
  const std::string long_path(400, 'p');
  char out[PFA_NAME_SIZE + 8];
  memset(out, 'x', sizeof out);
  EXPECT_EQ(pfafs_strip_version(long_path.c_str(), out), 1);
  EXPECT_EQ(strlen(out), PFA_NAME_SIZE - 1u);
  EXPECT_EQ(out[PFA_NAME_SIZE], 'x');
  EXPECT_EQ(pfafs_strip_version(nullptr, out), 0);
}

TEST(PfafsNames, DriveRelativeNames) {
  const struct {
    const char* name;
    int32_t answer;
  } cases[] = {
      {"d:x", 1},
      {"d:dir\\x", 1},
      {"d:", 1},
      {"d:\\x", 0},
      {"d:/x", 0},
      {"x", 0},
      {"\\x", 0},
      {"pfafs:drives", 0},   // device "/" is the drive list
      {"//srv/share/x", 0},  // UNC: not the file system's strings
      {"/////srv///d/x", 0},
      {"$dev/x:y", 0},
      {"stdio://in", 0},
  };
  PfaHandle h;
  for (const auto& c : cases) {
    int16_t count = 0;
    ASSERT_GT(pfafs_test_claim(h, c.name, &count), 0) << c.name;
    EXPECT_EQ(pfafs_is_drive_relative(h), c.answer) << c.name;
  }
  EXPECT_EQ(pfafs_is_drive_relative(nullptr), 0);
}

TEST(PfafsNames, AddCurrentDriveTakesTheReferenceDevice) {
  PfaHandle ref;
  ASSERT_EQ(pfafs_test_claim(ref, "e:\\work\\f", nullptr), PfaStdFilesystem);
  const struct {
    const char *name, *result;
    int32_t answer;
  } cases[] = {
      {"\\x\\f", "e:\\x\\f", 1}, {"/x", "e:/x", 1},   {"\\", "e:\\", 1},     {"\\\\srv\\s", "\\\\srv\\s", 0},
      {"//srv", "//srv", 0},     {"x\\f", "x\\f", 0}, {"c:\\x", "c:\\x", 0}, {"", "", 0},
  };
  for (const auto& c : cases) {
    char name[PFA_NAME_SIZE];
    strcpy(name, c.name);
    EXPECT_EQ(pfafs_add_current_drive(name, ref), c.answer) << c.name;
    EXPECT_STREQ(name, c.result);
  }
  // The result must stay below 260: 257 characters plus "e:" is 259.
  char name[PFA_NAME_SIZE];
  std::string fits = "\\" + std::string(256, 'a');
  strcpy(name, fits.c_str());
  EXPECT_EQ(pfafs_add_current_drive(name, ref), 1);
  EXPECT_EQ(strlen(name), 259u);
  std::string too_long = "\\" + std::string(257, 'a');
  strcpy(name, too_long.c_str());
  EXPECT_EQ(pfafs_add_current_drive(name, ref), 0);
  EXPECT_EQ(std::string(name), too_long);
  // A reference without a device adds nothing.
  PfaHandle plain;
  ASSERT_EQ(pfafs_test_claim(plain, "dir\\f", nullptr), PfaStdFilesystem);
  strcpy(name, "\\x");
  EXPECT_EQ(pfafs_add_current_drive(name, plain), 0);
  EXPECT_STREQ(name, "\\x");
  EXPECT_EQ(pfafs_add_current_drive(nullptr, ref), 0);
}

}  // namespace
