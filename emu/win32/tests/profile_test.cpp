// The profile on the registry store: entries, defaults, lists, and what
// both forms do with a buffer that is too small.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

// Stores known entries under Profile\section for the current user and reads them back through the
// wide and the narrow GetProfileString. The registry is cleared and filled again for each test,
// always in the same order. That order matters, because the expected lists follow it: device,
// Spooler, Count within windows, and windows before Fonts. The device text is 21 characters with
// one outside ASCII, which makes it serve for lookups, cuts and code page conversion alike.
void SetEntry(const char* section, const char* entry, const std::u16string& value, DWORD type = REG_SZ) {
  const std::string key = std::string("Profile\\") + section;
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, key.c_str(), entry, type, value.c_str(),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            0);
}

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    emu_registry_clear();
    SetEntry("windows", "device", u"Printer \u00e9,driver,port");
    SetEntry("windows", "Spooler", u"yes");
    SetEntry("Fonts", "Small", u"7");
    // A number among the strings: its name appears in the lists, but reading it as text falls back
    // to the default.
    const DWORD number = 5;
    ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Profile\\windows", "Count", REG_DWORD, &number, 4), 0);
  }
  void TearDown() override { emu_registry_clear(); }
};

TEST_F(Profile, EntriesAndDefaults) {
  char16_t wide[64];
  // Section and entry are found whatever their case, and the returned length leaves out the
  // terminator.
  EXPECT_EQ(GetProfileStringW(u"Windows", u"DEVICE", u"none", wide, 64), 21u);
  EXPECT_EQ(std::u16string(wide), u"Printer \u00e9,driver,port");
  EXPECT_EQ(GetProfileStringW(u"windows", u"missing", u"fallback   ", wide, 64), 8u);
  EXPECT_EQ(std::u16string(wide), u"fallback") << "the default loses its trailing blanks";
  // A null default counts as an empty one, so the result is length 0 and a terminated empty
  // string.
  EXPECT_EQ(GetProfileStringW(u"windows", u"Count", nullptr, wide, 64), 0u) << "not a string";
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(GetProfileStringW(u"nowhere", u"device", u"d", wide, 64), 1u);
  EXPECT_EQ(GetProfileStringW(u"a\\b", u"device", u"d", wide, 64), 1u) << "a section is never a path";
  // Cut to the size less one, terminated.
  wide[4] = u'#';
  // Index 5 is the first unit past a size of 5, so the mark here would show an overrun.
  wide[5] = u'#';
  EXPECT_EQ(GetProfileStringW(u"windows", u"device", nullptr, wide, 5), 4u);
  EXPECT_EQ(std::u16string(wide), u"Prin");
  EXPECT_EQ(wide[5], u'#');
  // A null buffer, or a size of zero, yields 0 even though the entry exists.
  EXPECT_EQ(GetProfileStringW(u"windows", u"device", nullptr, nullptr, 5), 0u);
  EXPECT_EQ(GetProfileStringW(u"windows", u"device", nullptr, wide, 0), 0u);

  ScopedEnv acp("EMU_ACP", "1252");
  char narrow[64];
  // The accented letter is one byte in code page 1252, so the length equals the wide one; UTF-8
  // would need 22.
  EXPECT_EQ(GetProfileStringA("WINDOWS", "device", "none", narrow, 64), 21u);
  EXPECT_STREQ(narrow, "Printer \xE9,driver,port");
  // The literals are split because the letters f and a are hex digits and would be read as part of
  // the \xE9 escape.
  EXPECT_EQ(GetProfileStringA("windows", "missing",
                              "d\xE9"
                              "faut ",
                              narrow, 64),
            6u);
  EXPECT_STREQ(narrow,
               "d\xE9"
               "faut");
  EXPECT_EQ(GetProfileStringA("windows", "device", nullptr, narrow, 10), 9u);
  EXPECT_STREQ(narrow, "Printer \xE9");
}

TEST_F(Profile, ListsOfSectionsAndEntries) {
  char16_t wide[64];
  // The names with their zeros take 7 + 8 + 6 = 21 units. The list's final zero is not counted,
  // which is why 22 units are compared.
  EXPECT_EQ(GetProfileStringW(u"windows", nullptr, nullptr, wide, 64), 21u);
  EXPECT_EQ(std::u16string(wide, 22), std::u16string(u"device\0Spooler\0Count\0\0", 22));
  EXPECT_EQ(GetProfileStringW(nullptr, nullptr, nullptr, wide, 64), 14u);
  EXPECT_EQ(std::u16string(wide, 15), std::u16string(u"windows\0Fonts\0\0", 15));
  // Cut in the last name that fits part-way, with two terminators.
  EXPECT_EQ(GetProfileStringW(u"windows", nullptr, nullptr, wide, 10), 8u);
  // The first name and its zero take 7 units and the two terminators 2, which leaves one of the 10
  // for the S.
  EXPECT_EQ(std::u16string(wide, 10), std::u16string(u"device\0S\0\0", 10));
  EXPECT_EQ(GetProfileStringW(u"nowhere", nullptr, nullptr, wide, 64), 0u);
  // The buffer still holds the previous list, so both zeros must have been written for the empty
  // one.
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], 0);

  char narrow[64];
  EXPECT_EQ(GetProfileStringA("windows", nullptr, nullptr, narrow, 64), 21u);
  EXPECT_EQ(std::string(narrow, 22), std::string("device\0Spooler\0Count\0\0", 22));
  memset(narrow, '#', sizeof narrow);
  EXPECT_EQ(GetProfileStringA("windows", nullptr, nullptr, narrow, 9), 7u);
  EXPECT_EQ(std::string(narrow, 9), std::string("device\0\0\0", 9));
  EXPECT_EQ(narrow[9], '#');
}

// Both forms pack a list the same way, in their own units: whole names
// while they fit with the list's terminator, then the cut one and two
// terminators.
TEST_F(Profile, ListCutsAgreeInBothForms) {
  // A list that is cut returns the size less two, a whole one the size less one. At size 8 only
  // device and two zeros fit, so 6 is returned. At size 9 the name's own zero fits as well, giving
  // 7, with no letter of Spooler. At size 12 three of its letters follow: 7 + 3 = 10.
  struct Case {
    DWORD size;
    DWORD result;
    std::string packed;  // the first size units
  } const cases[] = {
      {2, 0, std::string("\0\0", 2)},
      {3, 1, std::string("d\0\0", 3)},
      {8, 6, std::string("device\0\0", 8)},  // the next name has no room at all
      {9, 7, std::string("device\0\0\0", 9)},
      {12, 10, std::string("device\0Spo\0\0", 12)},
      {22, 21, std::string("device\0Spooler\0Count\0\0", 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char narrow[32];
    char16_t wide[32];
    memset(narrow, '#', sizeof narrow);
    // memset fills bytes, so an untouched 16-bit unit reads 0x5555, the value checked past the
    // end.
    memset(wide, 0x55, sizeof wide);
    EXPECT_EQ(GetProfileStringA("windows", nullptr, nullptr, narrow, c.size), c.result);
    EXPECT_EQ(GetProfileStringW(u"windows", nullptr, nullptr, wide, c.size), c.result);
    EXPECT_EQ(std::string(narrow, c.size), c.packed);
    EXPECT_EQ(std::u16string(wide, wide + c.size), std::u16string(c.packed.begin(), c.packed.end()));
    EXPECT_EQ(narrow[c.size], '#');
    EXPECT_EQ(wide[c.size], 0x5555);
  }
}

}  // namespace
