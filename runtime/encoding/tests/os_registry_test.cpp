// The registry wrappers in both running modes: values set through them
// read back raw with the W calls (UTF-16LE as stored) and in another
// process, names and string data handed back in the mode's narrow text,
// and the results 234, 87 and 2 where a converted result does not fit, an
// argument is missing or a value is not there. "Legacy" mode (code page
// 1252) runs in a child process: the hidden OsRegistryChild cases.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/tests/os_test_support.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Of(const void* data, size_t n) {
  return Bytes(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + n);
}
Bytes Of(const std::u16string& s) { return Of(s.data(), s.size() * 2); }

// A value's type and stored bytes, read with the W calls.
struct Raw {
  LONG status;
  DWORD type;
  Bytes data;
};

Raw ReadRaw(const char16_t* key_path, const char16_t* name) {
  Raw r{0, REG_NONE, Bytes(1024)};
  HKEY key = nullptr;
  r.status = RegOpenKeyExW(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key);
  if (r.status != ERROR_SUCCESS) return r;
  DWORD size = static_cast<DWORD>(r.data.size());
  r.status = RegQueryValueExW(key, name, nullptr, &r.type, r.data.data(), &size);
  r.data.resize(r.status == ERROR_SUCCESS ? size : 0);
  RegCloseKey(key);
  return r;
}

// The same names in the program's narrow text of each mode.
struct RegistryNames {
  const char* key;     // "Software\Qev\Café"
  const char* summer;  // "été"
  const char* list;    // "a", "bé": each string and its NUL, then one more
  size_t list_size;
};
const RegistryNames kUtf8RegistryNames = {"Software\\Qev\\Caf\xC3\xA9", "\xC3\xA9t\xC3\xA9", "a\0b\xC3\xA9\0", 7};
const RegistryNames k1252RegistryNames = {"Software\\Qev\\Caf\xE9", "\xE9t\xE9", "a\0b\xE9\0", 6};
const char16_t kKey[] = u"Software\\Qev\\Caf\u00e9";

// Sets the values through the wrappers: a text, an expandable text, a
// list, a number and bytes.
void SetValues(const RegistryNames& n, const char* prefix) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(btk_RegCreateKeyEx(HKEY_CURRENT_USER, n.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            0);
  const std::string name = prefix;
  const DWORD size = static_cast<DWORD>(strlen(n.summer) + 1);
  EXPECT_EQ(btk_RegSetValueEx(key, (name + "Text").c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(n.summer), size),
            0);
  EXPECT_EQ(
      btk_RegSetValueEx(key, (name + "Path").c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%\\y"), 6), 0);
  EXPECT_EQ(btk_RegSetValueEx(key, (name + "List").c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(n.list),
                              static_cast<DWORD>(n.list_size)),
            0);
  const DWORD number = 0x01020304;
  EXPECT_EQ(btk_RegSetValueEx(key, (name + "Number").c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            0);
  EXPECT_EQ(
      btk_RegSetValueEx(key, (name + n.summer).c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>("\xE9\0\xFF"), 3),
      0);
  RegCloseKey(key);
}

// What both modes store, read raw.
void ExpectStored(const char16_t* prefix) {
  const std::u16string p = prefix;
  Raw r = ReadRaw(kKey, (p + u"Text").c_str());
  EXPECT_EQ(r.type, REG_SZ);
  EXPECT_EQ(r.data, Of(std::u16string(u"\u00e9t\u00e9", 4)));
  r = ReadRaw(kKey, (p + u"Path").c_str());
  EXPECT_EQ(r.type, REG_EXPAND_SZ);
  EXPECT_EQ(r.data, Of(std::u16string(u"%X%\\y", 6)));
  r = ReadRaw(kKey, (p + u"List").c_str());
  EXPECT_EQ(r.type, REG_MULTI_SZ);
  EXPECT_EQ(r.data, Of(std::u16string(u"a\0b\u00e9\0\0", 6)));
  r = ReadRaw(kKey, (p + u"Number").c_str());
  EXPECT_EQ(r.data, Of("\x04\x03\x02\x01", 4));
  r = ReadRaw(kKey, (p + u"\u00e9t\u00e9").c_str());
  EXPECT_EQ(r.type, REG_BINARY);
  EXPECT_EQ(r.data, Of("\xE9\0\xFF", 3));
}

// Reads the values set by the other mode through the wrappers.
void ExpectReadBack(const RegistryNames& n, const char* prefix) {
  HKEY key = nullptr;
  ASSERT_EQ(btk_RegOpenKeyEx(HKEY_CURRENT_USER, n.key, 0, KEY_READ, &key), 0);
  const std::string p = prefix;
  char data[64];
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(btk_RegQueryValueEx(key, (p + "Text").c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(data, size), std::string(n.summer) + '\0');
  size = sizeof data;
  ASSERT_EQ(btk_RegQueryValueEx(key, (p + "List").c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size), 0);
  EXPECT_EQ(std::string(data, size), std::string(n.list, n.list_size));
  RegCloseKey(key);
}

class OsRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    btk_conv_table.init();
    ASSERT_FALSE(btk_running_mode_is_legacy());
  }
  os_test::TempStore store_;
};

TEST_F(OsRegistry, ValuesSetInBothModesAreStoredAlikeAndReadBackAcrossProcesses) {
  SetValues(kUtf8RegistryNames, "U");
  ExpectStored(u"U");
  std::string output;
  // The child sets its values in code page 1252 and reads this process's.
  EXPECT_EQ(os_test::RunLegacyChild("OsRegistryChild.DISABLED_SetAndRead", &output), 0) << output;
  ExpectStored(u"L");
  ExpectReadBack(kUtf8RegistryNames, "L");
}

TEST(OsRegistryChild, DISABLED_SetAndRead) {
  btk_conv_table.init();
  ASSERT_TRUE(btk_running_mode_is_legacy());
  ASSERT_EQ(GetACP(), 1252u);
  SetValues(k1252RegistryNames, "L");
  ExpectReadBack(k1252RegistryNames, "U");
}

TEST_F(OsRegistry, QueriesGiveUtf8AndTheirEdgeCases) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Q", "List", REG_MULTI_SZ, u"a\0bc\0", 12), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Q", "Text", REG_SZ, u"\u65e5\u672c", 6), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Q", "Long", REG_MULTI_SZ, u"one\0two\0three\0", 30),
            0);
  HKEY key = nullptr;
  ASSERT_EQ(btk_RegOpenKey(HKEY_CURRENT_USER, "Software\\Q", &key), 0);
  BYTE data[32];
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(btk_RegQueryValueEx(key, "List", nullptr, &type, data, &size), 0);
  EXPECT_EQ(Of(data, size), Of("a\0bc\0\0", 6));
  EXPECT_EQ(type, REG_MULTI_SZ);

  // A missing value: the W call's error, and no data read.
  memset(data, 0x5A, sizeof data);
  size = sizeof data;
  EXPECT_EQ(btk_RegQueryValueEx(key, "Missing", nullptr, &type, data, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(data[0], 0x5A);

  // Text whose UTF-8 is longer than its UTF-16: 7 bytes in a buffer of 6
  // (the 6 bytes the W call stored would fit) is 234, the size needed
  // told, the buffer left alone.
  size = 6;
  EXPECT_EQ(btk_RegQueryValueEx(key, "Text", nullptr, &type, data, &size), static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(data[0], 0x5A);
  ASSERT_EQ(btk_RegQueryValueEx(key, "Text", nullptr, &type, data, &size), 0);
  EXPECT_EQ(Of(data, size), Of("\xE6\x97\xA5\xE6\x9C\xAC", 7));

  // A list that does not fit keeps its whole strings and two terminators.
  size = 10;
  memset(data, 0x5A, sizeof data);
  EXPECT_EQ(btk_RegQueryValueEx(key, "Long", nullptr, &type, data, &size), static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(Of(data, 11), Of("one\0two\0\0\x5A\x5A", 11));
  size = 1;
  memset(data, 0x5A, sizeof data);
  EXPECT_EQ(btk_RegQueryValueEx(key, "Long", nullptr, &type, data, &size), static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[1], 0x5A) << "nothing past the buffer";

  // Without a data buffer the W call answers with the stored size.
  size = 0;
  EXPECT_EQ(btk_RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  RegCloseKey(key);
}

TEST_F(OsRegistry, EnumerationNamesAndTheClass) {
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\E\\Cl\xC3\xA9", nullptr, REG_NONE, nullptr, 0), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\E", "\xC3\xA9t\xC3\xA9", REG_SZ, u"\u00e9", 4), 0);
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Software\\E", "n", REG_DWORD, "\7\0\0\0", 4), 0);
  HKEY key = nullptr;
  ASSERT_EQ(btk_RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\E", 0, KEY_READ, &key), 0);

  // "Clé" is 4 bytes of UTF-8: a buffer of 4 is one byte too small.
  char name[16];
  DWORD name_size = 4;
  EXPECT_EQ(btk_RegEnumKeyEx(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_MORE_DATA));
  name_size = 5;
  char class_name[4] = "xxx";
  DWORD class_size = sizeof class_name;
  ASSERT_EQ(btk_RegEnumKeyEx(key, 0, name, &name_size, nullptr, class_name, &class_size, nullptr), 0);
  EXPECT_STREQ(name, "Cl\xC3\xA9");
  EXPECT_EQ(name_size, 4u);
  EXPECT_STREQ(class_name, "");
  EXPECT_EQ(class_size, 0u);
  name_size = sizeof name;
  EXPECT_EQ(btk_RegEnumKeyEx(key, 1, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_NO_MORE_ITEMS));

  // Values: the name in UTF-8 (234 when it does not fit), then the data.
  name_size = 5;
  BYTE data[8];
  DWORD size = sizeof data;
  DWORD type = 0;
  EXPECT_EQ(btk_RegEnumValue(key, 0, name, &name_size, nullptr, &type, data, &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  name_size = 6;
  ASSERT_EQ(btk_RegEnumValue(key, 0, name, &name_size, nullptr, &type, data, &size), 0);
  EXPECT_STREQ(name, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(name_size, 5u);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Of(data, size), Of("\xC3\xA9", 3));
  // Its UTF-8 (3 bytes) is longer than the 2 bytes the W call would write.
  size = 2;
  name_size = sizeof name;
  EXPECT_EQ(btk_RegEnumValue(key, 0, name, &name_size, nullptr, &type, data, &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 3u);
  name_size = sizeof name;
  size = sizeof data;
  ASSERT_EQ(btk_RegEnumValue(key, 1, name, &name_size, nullptr, &type, data, &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Of(data, size), Of("\7\0\0\0", 4));

  // A class buffer without its size is refused before Windows is asked.
  DWORD sub_keys = 0, values = 0;
  EXPECT_EQ(btk_RegQueryInfoKey(key, class_name, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  class_size = sizeof class_name;
  ASSERT_EQ(btk_RegQueryInfoKey(key, class_name, &class_size, nullptr, &sub_keys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(sub_keys, 1u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(class_size, 0u);
  RegCloseKey(key);
}

TEST_F(OsRegistry, SettingAndDeletingEdgeCases) {
  HKEY key = nullptr;
  ASSERT_EQ(btk_RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\S", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  // Null text is refused before anything is read from it.
  EXPECT_EQ(btk_RegSetValueEx(key, "t", 0, REG_SZ, nullptr, 4), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(btk_RegSetValueEx(key, "m", 0, REG_MULTI_SZ, nullptr, 0), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  // A text's own terminator counts, not the size given.
  EXPECT_EQ(btk_RegSetValueEx(key, "t", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 1), 0);
  EXPECT_EQ(ReadRaw(u"Software\\S", u"t").data, Of(std::u16string(u"abc", 4)));
  // A list is read within its size, also when its last string has no
  // terminator there; text that is not UTF-8 is cut before it.
  EXPECT_EQ(btk_RegSetValueEx(key, "m", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("ab\0cdXYZ"), 5), 0);
  EXPECT_EQ(ReadRaw(u"Software\\S", u"m").data, Of(std::u16string(u"ab\0cd\0", 7)));
  EXPECT_EQ(btk_RegSetValueEx(key, "m", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("ok\0x\xFFy\0\0"), 8), 0);
  EXPECT_EQ(ReadRaw(u"Software\\S", u"m").data, Of(std::u16string(u"ok\0x\0", 6)));
  EXPECT_EQ(btk_RegDeleteValue(key, "t"), 0);
  EXPECT_EQ(btk_RegDeleteValue(key, "t"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  // An empty sub-key gives the key itself back.
  HKEY same = nullptr;
  EXPECT_EQ(btk_RegOpenKey(key, "", &same), 0);
  EXPECT_EQ(same, key);
  // A name whose wide copy cannot be had (the conversion refuses a result
  // beyond 512 * 65535 units) is never passed on as a missing name, which
  // would stand for the default value.
  const std::string huge(512u * 65535u + 1, 'a');
  EXPECT_EQ(btk_RegDeleteValue(key, huge.c_str()), static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(btk_RegSetValueEx(key, huge.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>("\0\0\0\0"), 4),
            static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(ReadRaw(u"Software\\S", nullptr).status, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(key);
}

}  // namespace
