// GetWindowsDirectoryA/W: the default, the EMU_WINDIR override and the
// Windows buffer rules.
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

const char kWindir[] = "EMU_WINDIR";

std::string Narrow() {
  char buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : "<" + std::to_string(n) + ">";
}

TEST(WindowsDirectory, DefaultAndOverride) {
  {
    ScopedEnv unset(kWindir, nullptr);
    EXPECT_EQ(Narrow(), "C:\\WINDOWS");
    char16_t wide[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryW(wide, MAX_PATH), 10u);
    EXPECT_EQ(std::u16string(wide), u"C:\\WINDOWS");
  }
  {
    ScopedEnv empty(kWindir, "");
    EXPECT_EQ(Narrow(), "C:\\WINDOWS");
  }
  {
    // The variable holds a Windows name; the result is its absolute form.
    ScopedEnv set(kWindir, "d:/Win\\x\\..\\Sys\\");
    EXPECT_EQ(Narrow(), "D:\\Win\\Sys");
  }
  {
    ScopedEnv root(kWindir, "e:\\");
    EXPECT_EQ(Narrow(), "E:\\");
  }
  {
    ScopedEnv bad(kWindir, "C:\\a|b");
    SetLastError(0);
    EXPECT_EQ(Narrow(), "<0>");
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
}

TEST(WindowsDirectory, BufferRules) {
  ScopedEnv set(kWindir, "C:\\Win\u00e9");  // 8 bytes, 7 UTF-16 units
  char narrow[16];
  char16_t wide[16];
  // Too small, the terminator included: the size needed, buffer untouched.
  narrow[0] = 'x';
  EXPECT_EQ(GetWindowsDirectoryA(narrow, 8), 9u);
  EXPECT_EQ(narrow[0], 'x');
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 0), 9u);
  EXPECT_EQ(GetWindowsDirectoryA(narrow, 9), 8u);
  EXPECT_STREQ(narrow, "C:\\Win\u00e9");
  wide[0] = u'x';
  EXPECT_EQ(GetWindowsDirectoryW(wide, 7), 8u);
  EXPECT_EQ(wide[0], u'x');
  EXPECT_EQ(GetWindowsDirectoryW(wide, 8), 7u);
  EXPECT_EQ(std::u16string(wide), u"C:\\Win\u00e9");

  SetLastError(0);
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 5), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetWindowsDirectoryW(nullptr, 5), 0u);
}

}  // namespace
