// Deleting keys in a chosen view, key security and its descriptors, and the
// log-off fixture, on the store the registry tests of this program use.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/win32/security/security.h"
#include "emu/win32/win32.h"

namespace {

// Exercises key deletion with view flags, security descriptors, and the log-off that drops
// volatile keys. The fixture empties the registry before and after each test, so no key carries
// over. The helpers work below the current user: Create returns an open handle that the caller has
// to close, while KeyExists closes its own and can be used between any two steps.
class RegistryAdmin : public ::testing::Test {
 protected:
  void SetUp() override { emu_registry_clear(); }
  void TearDown() override { emu_registry_clear(); }
};

// Makes the missing keys along the path too. A failure is recorded but does not stop the test, and
// the caller then gets a null key.
HKEY Create(const char* path, DWORD options = 0) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  EXPECT_EQ(0,
            RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, &disposition));
  return key;
}

bool KeyExists(const char* path) {
  HKEY key = nullptr;
  // Any failure to open counts as absent, not only a key that is not found.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(RegistryAdmin, DeleteKeyExRefusesAKeyWithSubKeys) {
  RegCloseKey(Create("Software\\Admin\\Parent\\Child"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyExA(HKEY_CURRENT_USER, "Software\\Admin\\Parent", KEY_WOW64_64KEY, 0));
  EXPECT_TRUE(KeyExists("Software\\Admin\\Parent\\Child"));
  // The last argument is reserved and must be zero. The key has no sub-keys and could be deleted,
  // so the 1 is what gets refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyExA(HKEY_CURRENT_USER, "Software\\Admin\\Parent\\Child", 0, 1));
  EXPECT_TRUE(KeyExists("Software\\Admin\\Parent\\Child"));
  // The key was made with no view flag and in other letter case, yet it is found through the
  // 32-bit view.
  EXPECT_EQ(0, RegDeleteKeyExW(HKEY_CURRENT_USER, u"Software\\Admin\\Parent\\CHILD", KEY_WOW64_32KEY, 0));
  // With its only child gone, the parent can now be deleted.
  EXPECT_EQ(0, RegDeleteKeyExA(HKEY_CURRENT_USER, "Software\\Admin\\Parent", 0, 0));
  EXPECT_FALSE(KeyExists("Software\\Admin\\Parent"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyExA(HKEY_CURRENT_USER, "Software\\Admin\\Parent", 0, 0));
}

TEST_F(RegistryAdmin, SecurityDescriptors) {
  // Four leading bytes, four of padding and four 8-byte pointers make 40.
  EXPECT_EQ(40u, sizeof(SECURITY_DESCRIPTOR));
  SECURITY_DESCRIPTOR sd;
  // Filled with a pattern so that the revision is not a valid one, and so that the zeros checked
  // after initialising must have been written.
  memset(&sd, 0xA5, sizeof sd);
  EXPECT_FALSE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  EXPECT_EQ(ERROR_UNKNOWN_REVISION, GetLastError());
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  EXPECT_EQ(ERROR_UNKNOWN_REVISION, GetLastError());
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  EXPECT_EQ(1, sd.Revision);
  EXPECT_EQ(0, sd.Control);
  EXPECT_EQ(nullptr, sd.Owner);
  EXPECT_EQ(nullptr, sd.Dacl);
  // A list without entries; only its address is used. The descriptor keeps that pointer, not a
  // copy, so the list has to outlive it.
  ACL acl{2, 0, sizeof(ACL), 0, 0};
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, &acl, TRUE));
  EXPECT_EQ(SE_DACL_PRESENT | SE_DACL_DEFAULTED, sd.Control);
  EXPECT_EQ(&acl, sd.Dacl);
  // A null list marked present is a state of its own, different from no list. The defaulted bit
  // from the call before must go.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  EXPECT_EQ(SE_DACL_PRESENT, sd.Control);
  EXPECT_EQ(nullptr, sd.Dacl);
  // When the list is said to be absent, the pointer and the defaulted flag passed along with it
  // are ignored.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, FALSE, &acl, TRUE));
  EXPECT_EQ(0, sd.Control);
  EXPECT_EQ(nullptr, sd.Dacl);
  // Set by hand, as a self-relative descriptor holds offsets and cannot take a pointer to a list.
  sd.Control = SE_SELF_RELATIVE;
  EXPECT_FALSE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, GetLastError());
}

TEST_F(RegistryAdmin, SetKeySecurityChecksHandleAndDescriptor) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  HKEY key = Create("Software\\Admin\\Secured");
  EXPECT_EQ(0, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr));
  // All zero, so its revision is 0 and it was never initialised.
  SECURITY_DESCRIPTOR blank{};
  EXPECT_EQ(ERROR_INVALID_SECURITY_DESCR, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &blank));
  // Deletes by name while the handle is still open. The handle then reports a deleted key; once it
  // is closed, the last check accepts any error.
  ASSERT_EQ(0, RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Admin\\Secured"));
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd));
  RegCloseKey(key);
  EXPECT_NE(0, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd));
}

TEST_F(RegistryAdmin, LogoffDropsOnlyVolatileKeys) {
  HKEY plain = Create("Software\\Admin\\Plain");
  const char text[] = "kept";
  // The stored size includes the terminator, five bytes in all, so the text read back after the
  // log-off is already terminated.
  ASSERT_EQ(0, RegSetValueExA(plain, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
  RegCloseKey(plain);
  HKEY gone = Create("Software\\Admin\\Session", REG_OPTION_VOLATILE);
  ASSERT_EQ(0, RegSetValueExA(gone, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
  RegCloseKey(gone);
  // A volatile key below the local machine as well, to show that log-off is not limited to the
  // current user's keys. The null disposition is accepted.
  HKEY below = nullptr;
  ASSERT_EQ(0, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Admin\\Lock", 0, nullptr, REG_OPTION_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &below, nullptr));
  RegCloseKey(below);
  emu_registry_logoff();
  EXPECT_FALSE(KeyExists("Software\\Admin\\Session"));
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Admin\\Lock", 0, KEY_QUERY_VALUE, &key));
  // Must hold before going on, because the steps below open this key and read its value.
  ASSERT_TRUE(KeyExists("Software\\Admin\\Plain"));
  char read[16] = {};
  DWORD size = sizeof read;
  ASSERT_EQ(0, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Admin\\Plain", 0, KEY_QUERY_VALUE, &key));
  EXPECT_EQ(0, RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(read), &size));
  RegCloseKey(key);
  EXPECT_STREQ("kept", read);
}

}  // namespace
