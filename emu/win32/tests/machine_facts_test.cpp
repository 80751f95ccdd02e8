// The computer name, the user name and the narrow version record.
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "emu/win32/net/host_name.h"
#include "emu/win32/win32.h"

namespace {

// Stands a host name in for the system's while it lives.
class ScopedHostName {
 public:
  explicit ScopedHostName(const char* name) { emu_set_host_name(name); }
  // Clears the name and does not bring back an earlier one, so the lifetimes of two such objects
  // must not overlap.
  ~ScopedHostName() { emu_set_host_name(nullptr); }
};

TEST(ComputerName, TheHostNamesFirstLabelInUpperCase) {
  ScopedHostName host("build-07.example.org");
  char16_t wide[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(wide, &size));
  EXPECT_EQ(std::u16string(wide), u"BUILD-07");
  // On entry the size is the room including the terminator; on success it becomes the length
  // without it, 8 for "BUILD-07".
  EXPECT_EQ(size, 8u);
  // Too small: the size needed with its terminator, nothing written.
  char narrow[8] = "xxxxxxx";
  size = 8;
  EXPECT_FALSE(GetComputerNameA(narrow, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 9u);
  EXPECT_STREQ(narrow, "xxxxxxx");
  char fits[9];
  size = 9;
  ASSERT_TRUE(GetComputerNameA(fits, &size));
  EXPECT_STREQ(fits, "BUILD-07");
  EXPECT_EQ(size, 8u);
  EXPECT_FALSE(GetComputerNameW(wide, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ComputerName, LongAndNonAsciiNames) {
  {
    // The inner block ends this name before the next one is set. Otherwise its destructor would
    // run at the end of the test, out of step with the second.
    ScopedHostName host("a-rather-long-machine-name");
    char16_t wide[32];
    DWORD size = 32;
    ASSERT_TRUE(GetComputerNameW(wide, &size));
    // The label is cut after 15 characters, which here falls right behind the M of "machine".
    EXPECT_EQ(std::u16string(wide), u"A-RATHER-LONG-M");
    EXPECT_EQ(size, static_cast<DWORD>(MAX_COMPUTERNAME_LENGTH));
  }
  ScopedHostName host("\xC3\xA9t\xC3\xA9");  // only ASCII letters change case
  char16_t wide[8];
  DWORD size = 8;
  ASSERT_TRUE(GetComputerNameW(wide, &size));
  EXPECT_EQ(std::u16string(wide), u"\u00e9T\u00e9");
  // Sets the code page of the narrow forms. The name is five bytes in UTF-8 but three in 1252,
  // where 0xE9 is the accented letter.
  ScopedEnv acp("EMU_ACP", "1252");
  char narrow[8];
  size = 8;
  ASSERT_TRUE(GetComputerNameA(narrow, &size));
  EXPECT_STREQ(narrow, "\xE9T\xE9");
  EXPECT_EQ(size, 3u);
}

// Whole or not at all: a buffer too small (or none) gets nothing and the
// size needed with its terminator; the size given back on success counts
// the terminator, unlike the computer name's.
TEST(UserName, TheBufferRuleOfBothForms) {
  // Three characters and the terminator make 4 in UTF-16 and in 1252 alike, so both forms can
  // share one table; the UTF-8 bytes would need 5.
  emu_set_user_name("Zo\xC3\xA9");
  ScopedEnv acp("EMU_ACP", "1252");
  struct Case {
    // 3 is one short and 4 fits exactly, so the two middle cases enclose the limit.
    DWORD size;
    bool ok;
  } const cases[] = {{0, false}, {3, false}, {4, true}, {16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char16_t wide[16];
    char narrow[16];
    // Known patterns in both buffers show whether a refused call wrote anything.
    memset(wide, 0x55, sizeof wide);
    memset(narrow, '#', sizeof narrow);
    DWORD wide_size = c.size, narrow_size = c.size;
    EXPECT_EQ(GetUserNameW(wide, &wide_size), c.ok ? TRUE : FALSE);
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    }
    EXPECT_EQ(GetUserNameA(narrow, &narrow_size), c.ok ? TRUE : FALSE);
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    }
    // The same number either way: the size needed after a refusal and the size used after a
    // success.
    EXPECT_EQ(wide_size, 4u);
    EXPECT_EQ(narrow_size, 4u);
    // Four units are compared, so the terminator is checked along with the letters; after a
    // refusal all four must still hold the fill.
    EXPECT_EQ(std::u16string(wide, 4), c.ok ? std::u16string(u"Zo\u00e9", 4) : std::u16string(4, 0x5555));
    EXPECT_EQ(std::string(narrow, 4), c.ok ? std::string("Zo\xE9", 4) : std::string(4, '#'));
    // Even when told of 16 characters, the call writes nothing behind the terminator.
    EXPECT_EQ(narrow[4], '#');
  }
  DWORD size = 0;
  // No buffer and size 0 is the usual way to ask how much room is needed, so it must report the
  // size and not a bad parameter.
  EXPECT_FALSE(GetUserNameA(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(GetUserNameW(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  emu_set_user_name(nullptr);
}

TEST(Version, TheNarrowRecordsCarryTheSameFacts) {
  OSVERSIONINFOEXA ex;
  // The fill shows up in any field the call leaves unset.
  memset(&ex, 0x55, sizeof ex);
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  // Five DWORDs, 128 characters, three WORDs and two BYTEs: 20 + 128 + 6 + 2 = 156.
  EXPECT_EQ(ex.dwOSVersionInfoSize, 156u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwBuildNumber, 7601u);
  EXPECT_STREQ(ex.szCSDVersion, "Service Pack 1");
  // The last byte of the array held 0x55 before, so the call wrote right to its end and not just
  // the text.
  EXPECT_EQ(ex.szCSDVersion[127], '\0');
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, 1);
  OSVERSIONINFOA plain;
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionExA(&plain));
  EXPECT_EQ(plain.dwBuildNumber, 7601u);
  // The size field is what tells the records apart. The wide one has 20 + 256 = 276 bytes, which
  // is neither the narrow 148 nor the extended 156.
  plain.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  EXPECT_FALSE(GetVersionExA(&plain)) << "the wide record's size is not a narrow one";
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(GetVersionExA(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
