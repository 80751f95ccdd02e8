// File security from owners and permission bits: the self-relative
// descriptor, its owner and group, chown through SetFileSecurity, the
// token of a thread that impersonates itself, and AccessCheck's POSIX
// precedence without the super-user override.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "emu/win32/security/account.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/security/security.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/files/volume.h"

namespace {

// 65534 is 0xFFFE, so it fits the low two bytes of an id; the test that patches SIDs by hand
// relies on that and zeroes the upper two.
constexpr uint32_t kNobody = 65534;

// Asks twice: a call with no buffer has to fail and report the size, then a second fills a block
// of exactly that size. Callers compare the block's size with the layout they expect.
std::vector<BYTE> descriptor_of(const std::string& name, DWORD information) {
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityA(name.c_str(), information, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> block(needed);
  EXPECT_TRUE(GetFileSecurityA(name.c_str(), information, block.data(), needed, &needed));
  return block;
}

// Reads the last four bytes of a 16-byte SID, low byte first: 8 bytes of header and authority, one
// sub-authority, then the id at offset 12. FE FF 00 00 gives 65534. It fits no shorter SID. The
// cast keeps a top byte of 0x80 or more out of an int's sign bit.
uint32_t sid_id(PSID sid) {
  const BYTE* b = static_cast<const BYTE*>(sid);
  return b[12] | b[13] << 8 | b[14] << 16 | static_cast<uint32_t>(b[15]) << 24;
}

// The access the caller's own token has to the file.
bool allowed(const std::string& name, DWORD desired) {
  // 7 is owner, group and DACL together; the check needs the owner and group as well as the list.
  std::vector<BYTE> d = descriptor_of(name, 7);
  EXPECT_TRUE(ImpersonateSelf(SecurityImpersonation));
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_ALL_ACCESS_MASK, FALSE, &token));
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD granted = 0, length = 20;
  BOOL status = FALSE;
  BYTE privileges[20];
  // The return value says the check ran, status whether access was granted, so a refusal still
  // returns TRUE here.
  EXPECT_TRUE(AccessCheck(d.data(), token, desired, &mapping, privileges, &length, &granted, &status));
  // Without this the thread would keep its token, and the ERROR_NO_TOKEN check that ends the
  // access test would fail.
  RevertToSelf();
  CloseHandle(token);
  return status != FALSE;
}

TEST(FileSecurity, DescriptorOwnerGroupAndChown) {
  TempDir dir;
  dir.touch("f", 0640);
  const std::string name = dir / "f";
  std::vector<BYTE> d = descriptor_of(name, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION);
  EXPECT_EQ(d.size(), 20u + 16u + 16u);
  PSID owner = nullptr, group = nullptr;
  BOOL defaulted = TRUE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(d.data(), &owner, &defaulted));
  ASSERT_TRUE(GetSecurityDescriptorGroup(d.data(), &group, &defaulted));
  EXPECT_EQ(sid_id(owner), geteuid());
  EXPECT_EQ(sid_id(group), getegid());
  // Adds an 8-byte list header, two 24-byte entries (8 bytes plus a 16-byte SID) and one of 20
  // with a 12-byte SID: 128 bytes in all.
  EXPECT_EQ(descriptor_of(name, 7).size(), 20u + 16u + 16u + 8u + 24u + 24u + 20u);

  // An absolute descriptor with nobody's SIDs makes the file theirs.
  std::vector<BYTE> theirs(d);
  BYTE* o = static_cast<BYTE*>(static_cast<void*>(theirs.data() + 20));
  BYTE* g = o + 16;
  // Only the id changes; the bytes before it stay as copied, so one SID still stands for a user
  // and the other for a group.
  for (BYTE* sid : {o, g}) sid[12] = kNobody & 0xFF, sid[13] = kNobody >> 8, sid[14] = 0, sid[15] = 0;
  SECURITY_DESCRIPTOR absolute;
  ASSERT_TRUE(InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorOwner(&absolute, o, FALSE));
  ASSERT_TRUE(SetSecurityDescriptorGroup(&absolute, g, FALSE));
  ASSERT_TRUE(SetFileSecurityA(name.c_str(), OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &absolute));
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_FALSE(SetSecurityDescriptorOwner(d.data(), o, FALSE)) << "a self-relative descriptor is read-only here";

  // "root" names a user and a group and looks up as the user: as the group
  // its SID stands for the group of that name.
  BYTE root[16];
  DWORD root_size = sizeof root, domain_size = 32;
  char domain[32];
  SID_NAME_USE use;
  ASSERT_TRUE(LookupAccountNameA(nullptr, "root", root, &root_size, domain, &domain_size, &use));
  ASSERT_TRUE(SetSecurityDescriptorGroup(&absolute, root, FALSE));
  // The descriptor still holds nobody as owner, but the flag limits the change to the group. That
  // was 65534 until now, so a 0 below can only come from this call.
  ASSERT_TRUE(SetFileSecurityA(name.c_str(), GROUP_SECURITY_INFORMATION, &absolute));
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 0u);
}

TEST(FileSecurity, AccessCheckReadsTheBitsWithoutTheSuperUser) {
  TempDir dir;
  struct Case {
    const char* name;
    mode_t mode;
    bool theirs;
    bool read, write;
  } cases[] = {
      {"mine_rw", 0600, false, true, true},
      {"mine_r", 0400, false, true, false},
      {"theirs_0604", 0604, true, true, false},
      {"theirs_0600", 0600, true, false, false},
      {"theirs_0666", 0666, true, true, true},
      // What everyone else may do, the owner whose own bits refuse it may not.
      {"mine_0066", 0066, false, false, false},
      {"mine_0666", 0666, false, true, true},
  };
  for (const Case& k : cases) {
    dir.touch(k.name, k.mode);
    // Owner and group both change, so the caller falls to the last digit: 0604 grants read through
    // its 4, where a group left as the caller's would have met the 0.
    if (k.theirs) {
      ASSERT_EQ(chown((dir / k.name).c_str(), kNobody, kNobody), 0);
    }
    EXPECT_EQ(allowed(dir / k.name, FILE_GENERIC_READ), k.read) << k.name;
    EXPECT_EQ(allowed(dir / k.name, FILE_GENERIC_WRITE), k.write) << k.name;
    EXPECT_EQ(allowed(dir / k.name, GENERIC_READ_BIT), k.read) << k.name << " through the mapping";
  }
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_ALL_ACCESS_MASK, FALSE, &token));
  EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN) << "no token unless the thread impersonates";
}

TEST(FileSecurity, FatDrivesKeepNone) {
  TempDir dir;
  dir.touch("f", 0644);
  ASSERT_EQ(emu_drive_map('W', dir.path().c_str()), 0);
  emu_drive_facts facts = {};
  facts.type = DRIVE_FIXED;
  snprintf(facts.file_system, sizeof facts.file_system, "FAT32");
  emu_drive_set_facts('W', &facts);
  DWORD needed = 0;
  // The same size query on other drives fails with ERROR_INSUFFICIENT_BUFFER; here the drive's
  // stated file system decides, though the file beneath has ordinary permission bits.
  EXPECT_FALSE(GetFileSecurityA("W:\\f", 7, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  emu_drive_map('W', nullptr);
}

}  // namespace
