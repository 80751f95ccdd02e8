// The fixture's host table: names and aliases answer in any letter case,
// with every alias and address, and refused entries leave the table alone.
#include <arpa/inet.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/net/winsock.h"

namespace {

// The host table and its closed switch outlive a test, so TearDown resets both; it runs even when
// a failed ASSERT has left the test body early.
class HostFixtureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    emu_set_hosts_closed(FALSE);
    emu_clear_hosts();
  }
};

// Takes four address bytes in network order. If inet_ntop fails, text stays empty and no
// comparison with a dotted address can pass.
std::string dotted(const char* address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, address, text, sizeof text);
  return text;
}

TEST_F(HostFixtureTest, AnswersByNameOrAliasWithTheWholeRecord) {
  const char* aliases[] = {"www", "web.example.test", nullptr};
  const char* addresses[] = {"10.1.2.3", "192.0.2.9", nullptr};
  ASSERT_EQ(emu_add_host("srv.example.test", aliases, addresses), ERROR_SUCCESS);
  for (const char* asked : {"srv.example.test", "SRV.Example.TEST", "www", "Web.example.test"}) {
    SCOPED_TRACE(asked);
    const HOSTENT* e = emu_gethostbyname(asked);
    ASSERT_NE(e, nullptr);
    // The record gives the name as it was added, whatever spelling or alias was asked for.
    EXPECT_STREQ(e->h_name, "srv.example.test");
    ASSERT_NE(e->h_aliases[0], nullptr);
    EXPECT_STREQ(e->h_aliases[0], "www");
    EXPECT_STREQ(e->h_aliases[1], "web.example.test");
    EXPECT_EQ(e->h_aliases[2], nullptr);
    EXPECT_EQ(e->h_addrtype, 2);
    EXPECT_EQ(e->h_length, 4);
    EXPECT_EQ(dotted(e->h_addr_list[0]), "10.1.2.3");
    EXPECT_EQ(dotted(e->h_addr_list[1]), "192.0.2.9");
    EXPECT_EQ(e->h_addr_list[2], nullptr);
  }
  // Adding the name again replaces the record; clearing forgets it.
  const char* other[] = {"10.9.9.9", nullptr};
  // The name differs in case from the first one yet hits the same record. A null alias list reads
  // back as an empty, null-ended h_aliases, and the old aliases go too, so www is no longer
  // answered.
  ASSERT_EQ(emu_add_host("SRV.example.test", nullptr, other), ERROR_SUCCESS);
  const HOSTENT* e = emu_gethostbyname("srv.example.test");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->h_aliases[0], nullptr);
  EXPECT_EQ(dotted(e->h_addr_list[0]), "10.9.9.9");
  EXPECT_EQ(emu_gethostbyname("www"), nullptr);
  emu_clear_hosts();
  EXPECT_EQ(emu_gethostbyname("srv.example.test"), nullptr);
}

TEST_F(HostFixtureTest, RefusesBadEntriesAndAFullTable) {
  const char* one[] = {"10.0.0.1", nullptr};
  const char* bad[] = {"10.0.0.256", nullptr};
  const char* none[] = {nullptr};
  const std::string long_name(EMU_HOST_NAME_MAX + 1, 'h');
  const char* long_alias[] = {long_name.c_str(), nullptr};
  // Room for one entry more than the limit, plus the closing null: the loop fills indexes 0 to
  // EMU_HOST_FIXTURE_LIST. The same array serves below as a too long address list and as a too
  // long alias list.
  const char* many[EMU_HOST_FIXTURE_LIST + 2];
  for (int i = 0; i <= EMU_HOST_FIXTURE_LIST; ++i) many[i] = "10.0.0.2";
  many[EMU_HOST_FIXTURE_LIST + 1] = nullptr;
  struct Case {
    const char* name;
    const char* const* aliases;
    const char* const* addresses;
  } cases[] = {{nullptr, nullptr, one}, {"", nullptr, one},      {long_name.c_str(), nullptr, one},
               {"h", long_alias, one},  {"h", nullptr, nullptr}, {"h", nullptr, none},
               {"h", nullptr, bad},     {"h", nullptr, many},    {"h", many, one}};
  for (const Case& c : cases) EXPECT_EQ(emu_add_host(c.name, c.aliases, c.addresses), ERROR_INVALID_PARAMETER);
  // Six of the refused rows use this name, so an entry stored before its lists were checked would
  // answer here.
  EXPECT_EQ(emu_gethostbyname("h"), nullptr);

  // A name of 64 bytes and more is kept whole.
  const std::string sixty_four(64, 'n');
  ASSERT_EQ(emu_add_host(sixty_four.c_str(), nullptr, one), ERROR_SUCCESS);
  const HOSTENT* e = emu_gethostbyname(sixty_four.c_str());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->h_name), sixty_four);
  // Starts at 1 because the 64-byte name already fills one place. These adds succeed only if the
  // refused entries above took no room; the next new name then gets a code of its own, distinct
  // from that of a malformed entry.
  for (int i = 1; i < EMU_HOST_FIXTURE_HOSTS; ++i)
    ASSERT_EQ(emu_add_host(("host" + std::to_string(i)).c_str(), nullptr, one), ERROR_SUCCESS);
  EXPECT_EQ(emu_add_host("onemore", nullptr, one), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(emu_gethostbyname("onemore"), nullptr);
}

// Closed, the table alone answers: names the resolver knows (the loopback
// name, a dotted address, the local host's) fail with "host not found";
// opened again, the resolver answers them.
TEST_F(HostFixtureTest, ClosedTableAnswersAlone) {
  const char* addresses[] = {"10.1.2.3", nullptr};
  ASSERT_EQ(emu_add_host("fixture.test", nullptr, addresses), ERROR_SUCCESS);
  emu_set_hosts_closed(TRUE);
  EXPECT_NE(emu_gethostbyname("FIXTURE.test"), nullptr);
  // The cast lets the list deduce const char* with a null among its elements. A null or empty name
  // must fail with the same code as an unknown one.
  for (const char* name : {"localhost", "127.0.0.1", "made.up.host.invalid", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name != nullptr ? name : "(null)");
    WSASetLastError(0);
    EXPECT_EQ(emu_gethostbyname(name), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  }
  emu_set_hosts_closed(FALSE);
  EXPECT_NE(emu_gethostbyname("127.0.0.1"), nullptr);
  // The entry is still there after closing and reopening: the switch does not clear the table.
  EXPECT_NE(emu_gethostbyname("fixture.test"), nullptr);
}

}  // namespace
