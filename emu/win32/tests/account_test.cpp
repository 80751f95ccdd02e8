// Accounts: names and SIDs of the passwd and group databases, checked
// against the databases themselves.
#include <ctype.h>
#include <grp.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/win32.h"

namespace {

// Checks the account lookups in both directions, name to SID and SID to name, against what
// getpwuid and the group list say on the running machine. The guard class sets the emulated host
// name for one test and resets it with null on leaving, even when an ASSERT returns early, because
// the expected domain is derived from that name. The expected SIDs are built byte by byte from the
// numeric id. The size arguments are both input and output, so the tests set them again before a
// call that depends on them.
class HostName {
 public:
  explicit HostName(const char* name) { emu_set_host_name(name); }
  ~HostName() { emu_set_host_name(nullptr); }
};

// Lays out a 16-byte SID: revision 1, two sub-authorities, the six-byte authority 22 with its high
// byte first, then kind and id as 32-bit numbers with the low byte first. Kind is 1 for a user and
// 2 for a group. Id 1000 (0x3E8) ends in the bytes E8 03 00 00.
std::vector<BYTE> SidOf(BYTE kind, uint32_t id) {
  return {1,
          2,
          0,
          0,
          0,
          0,
          0,
          22,
          kind,
          0,
          0,
          0,
          static_cast<BYTE>(id),
          static_cast<BYTE>(id >> 8),
          static_cast<BYTE>(id >> 16),
          static_cast<BYTE>(id >> 24)};
}

// Widens byte by byte, which is right only for ASCII; a UTF-8 name would come out as one unit per
// byte.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST(Account, TheUserOfTheProcessAndBack) {
  HostName host("workstation.local");
  const passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  const std::string name = me->pw_name;
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof sid;
  char16_t domain[32];
  DWORD domain_size = 32;
  SID_NAME_USE use = SidTypeUnknown;
  ASSERT_TRUE(LookupAccountNameW(nullptr, Wide(name).c_str(), sid, &sid_size, domain, &domain_size, &use));
  EXPECT_EQ(std::vector<BYTE>(sid, sid + sid_size), SidOf(1, me->pw_uid));
  // The domain is the host name's first label in upper case, and its size comes back as 11,
  // without the terminator.
  EXPECT_EQ(std::u16string(domain), u"WORKSTATION");
  EXPECT_EQ(domain_size, 11u);
  EXPECT_EQ(use, SidTypeUser);

  char16_t back[64];
  DWORD back_size = 64;
  // The call before left 11 here, one less than "WORKSTATION" needs with its terminator, so the
  // full capacity has to be set again.
  domain_size = 32;
  use = SidTypeUnknown;
  // The system name may carry leading backslashes and differ in case from the domain; a name that
  // is not this host fails further down with RPC_S_SERVER_UNAVAILABLE.
  ASSERT_TRUE(LookupAccountSidW(u"\\\\workstation", sid, back, &back_size, domain, &domain_size, &use));
  EXPECT_EQ(std::u16string(back), Wide(name));
  EXPECT_EQ(back_size, name.size());
  EXPECT_EQ(use, SidTypeUser);
  // The domain may be named; case does not matter for it.
  sid_size = sizeof sid;
  domain_size = 32;
  EXPECT_TRUE(
      LookupAccountNameW(u"", (u"workStation\\" + Wide(name)).c_str(), sid, &sid_size, domain, &domain_size, nullptr));
  sid_size = sizeof sid;
  EXPECT_FALSE(LookupAccountNameW(nullptr, (u"ELSEWHERE\\" + Wide(name)).c_str(), sid, &sid_size, domain, &domain_size,
                                  nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  EXPECT_FALSE(LookupAccountSidW(u"other-host", sid, back, &back_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), RPC_S_SERVER_UNAVAILABLE);
}

// A group whose name no user has, so that the lookup must reach it.
bool GroupOfItsOwn(std::string* name, gid_t* gid) {
  // Starts the group list from its beginning, wherever an earlier reader stopped.
  setgrent();
  for (const group* g; (g = getgrent()) != nullptr;) {
    // A name that is also a user's could be answered with the user's SID, and the group would go
    // untested.
    if (getpwnam(g->gr_name) != nullptr) continue;
    *name = g->gr_name;
    *gid = g->gr_gid;
    break;
  }
  endgrent();
  // The name must come in empty: it stays so when no group qualifies, and that is how failure is
  // told.
  return !name->empty();
}

TEST(Account, GroupsAndNamesInOtherCase) {
  std::string group_name;
  gid_t gid = 0;
  if (!GroupOfItsOwn(&group_name, &gid)) GTEST_SKIP() << "every group shares a user's name";
  std::string upper = group_name;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof sid;
  char domain[32];
  DWORD domain_size = 32;
  SID_NAME_USE use = SidTypeUnknown;
  // The lookup is given the upper-case spelling, while the reverse lookup below must return the
  // name as the group database spells it.
  ASSERT_TRUE(LookupAccountNameA(nullptr, upper.c_str(), sid, &sid_size, domain, &domain_size, &use)) << upper;
  EXPECT_EQ(std::vector<BYTE>(sid, sid + sid_size), SidOf(2, gid));
  EXPECT_EQ(use, SidTypeAlias);
  char name[64];
  DWORD name_size = 64;
  domain_size = 32;
  use = SidTypeUnknown;
  ASSERT_TRUE(LookupAccountSidA(nullptr, sid, name, &name_size, domain, &domain_size, &use));
  EXPECT_EQ(std::string(name), group_name);
  EXPECT_EQ(use, SidTypeAlias);
}

TEST(Account, SizesAndUnknownAccounts) {
  HostName host("pc");
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = 0;
  DWORD domain_size = 0;
  // Null buffers with zero sizes ask for the sizes needed. The SID takes 8 + 2 * 4 = 16 bytes.
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"root", nullptr, &sid_size, nullptr, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(sid_size, 16u);
  EXPECT_EQ(domain_size, 3u) << "\"PC\" and its terminator";
  char16_t domain[2];
  sid_size = sizeof sid;
  domain_size = 2;
  // The SID buffer is large enough this time, so the domain alone, one unit short for "PC" and its
  // terminator, makes the call fail.
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"root", sid, &sid_size, domain, &domain_size, nullptr));
  EXPECT_EQ(domain_size, 3u);
  // A SID: name too small sets both sizes.
  const std::vector<BYTE> root = SidOf(1, 0);
  char16_t name[2];
  DWORD name_size = 2;
  domain_size = 2;
  EXPECT_FALSE(
      LookupAccountSidW(nullptr, const_cast<BYTE*>(root.data()), name, &name_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // "root" and its terminator.
  EXPECT_EQ(name_size, 5u);
  EXPECT_EQ(domain_size, 3u);

  sid_size = sizeof sid;
  domain_size = 2;
  // The domain buffer is still too small here, yet the unknown account is what gets reported, not
  // the size.
  EXPECT_FALSE(LookupAccountNameW(nullptr, u"no-such-account-qev", sid, &sid_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  // An id that no user is expected to have, in an otherwise well-formed SID.
  std::vector<BYTE> unknown = SidOf(1, 0x7FFFFFF0u);
  name_size = domain_size = 2;
  EXPECT_FALSE(LookupAccountSidW(nullptr, unknown.data(), name, &name_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  // Byte 7 is the low byte of the authority, so the SID keeps its valid form and only the
  // authority is foreign.
  unknown[7] = 5;  // another authority: not one of ours
  EXPECT_FALSE(LookupAccountSidW(nullptr, unknown.data(), name, &name_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
  EXPECT_FALSE(LookupAccountNameW(nullptr, nullptr, sid, &sid_size, domain, &domain_size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
