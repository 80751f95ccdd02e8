// RegOpenKey, the older form of RegOpenKeyEx.
#include <gtest/gtest.h>

#include "emu/win32/win32.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(RegOpenKey, OpensWithEveryRightOrGivesTheKeyBack) {
  emu_registry_clear();
  // The fixture takes its path in UTF-8: C3 A9 is the é that the wide open below spells as U+00E9.
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Caf\xC3\xA9", nullptr, REG_NONE, nullptr, 0), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"software\\caf\u00e9", &key), 0);
  // RegOpenKeyW takes no access mask, so a write that succeeds shows the handle was not opened for
  // reading only.
  const DWORD value = 1;
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0)
      << "opened for writing too";
  HKEY same = nullptr;
  // An empty or null sub-key answers the same handle, not a second one, so the one RegCloseKey
  // below ends both key and same.
  EXPECT_EQ(RegOpenKeyW(key, u"", &same), 0);
  EXPECT_EQ(same, key);
  EXPECT_EQ(RegOpenKeyA(key, nullptr, &same), 0);
  EXPECT_EQ(same, key);
  EXPECT_EQ(RegCloseKey(key), 0);
  {
    // In code page 1252 the byte C9 is É, which must match the stored é without regard to case.
    ScopedEnv acp("EMU_ACP", "1252");
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\CAF\xC9", &key), 0);
    RegCloseKey(key);
  }
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Missing", &key), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software", nullptr), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  emu_registry_clear();
}

}  // namespace
