// Host names of Windows Sockets: the local name, its fixture, and lookups
// that stay on this machine (the loopback names and the local name).
#include <arpa/inet.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "emu/win32/net/host_name.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/winsock.h"

namespace {

class HostNameTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a fixture name set by one test cannot reach the next.
  void TearDown() override { emu_set_host_name(nullptr); }
};

// The caller must know that h_addr_list[index] is not null, because the four address bytes are
// read through it unchecked. The text starts empty, so a failed conversion compares as "" and not
// as stray stack bytes.
std::string dotted(const HOSTENT* entry, int index) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, entry->h_addr_list[index], text, sizeof text);
  return text;
}

TEST_F(HostNameTest, GivesTheSystemNameOrTheFixtureName) {
  char system[256] = "";
  ASSERT_EQ(gethostname(system, sizeof system), 0);
  char name[256];
  ASSERT_EQ(emu_gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, system);

  ASSERT_EQ(emu_set_host_name("node7.lab.example"), ERROR_SUCCESS);
  ASSERT_EQ(emu_gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "node7.lab.example");
  // A refused name leaves the fixture as it was.
  EXPECT_EQ(emu_set_host_name(""), ERROR_INVALID_PARAMETER);
  // One character above the limit, so this pins the bound itself.
  EXPECT_EQ(emu_set_host_name(std::string(EMU_HOST_NAME_MAX + 1, 'a').c_str()), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(emu_gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "node7.lab.example");

  // Null drops the fixture, and the name read before it was set comes back.
  ASSERT_EQ(emu_set_host_name(nullptr), ERROR_SUCCESS);
  ASSERT_EQ(emu_gethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, system);
}

TEST_F(HostNameTest, RefusesABufferWithoutRoomForTheTerminator) {
  ASSERT_EQ(emu_set_host_name("node7"), ERROR_SUCCESS);
  char name[8];
  // The fill makes even a partial copy visible after the refused calls.
  memset(name, 'x', sizeof name);
  // "node7" is five characters and needs a sixth for the terminator: 5 is the largest size refused
  // and 6, further down, the smallest accepted.
  EXPECT_EQ(emu_gethostname(name, 5), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(name[0], 'x') << "nothing is copied";
  EXPECT_EQ(emu_gethostname(nullptr, 8), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(emu_gethostname(name, 0), SOCKET_ERROR);
  ASSERT_EQ(emu_gethostname(name, 6), 0);
  EXPECT_STREQ(name, "node7");
}

TEST_F(HostNameTest, ResolvesLoopbackNamesAndAddresses) {
  for (const char* asked : {"localhost", "127.0.0.1"}) {
    const HOSTENT* entry = emu_gethostbyname(asked);
    ASSERT_NE(entry, nullptr) << asked;
    EXPECT_EQ(entry->h_addrtype, AF_INET);
    EXPECT_EQ(entry->h_length, 4);
    ASSERT_NE(entry->h_aliases, nullptr);
    // Both lists end with a null pointer, so a name without aliases still has a list that can be
    // walked.
    EXPECT_EQ(entry->h_aliases[0], nullptr);
    ASSERT_NE(entry->h_addr_list[0], nullptr);
    EXPECT_EQ(dotted(entry, 0), "127.0.0.1") << asked;
  }
  EXPECT_STREQ(emu_gethostbyname("localhost")->h_name, "localhost");
}

TEST_F(HostNameTest, TheLocalNameAlwaysResolves) {
  ASSERT_EQ(emu_set_host_name("averyveryverylonghostname.lab.example"), ERROR_SUCCESS);
  // By its name in any case, and as the empty or missing name.
  for (const char* asked : {"averyveryverylonghostname.lab.example", "AVeryVeryVeryLongHostName.LAB.example", "",
                            static_cast<const char*>(nullptr)}) {
    const HOSTENT* entry = emu_gethostbyname(asked);
    ASSERT_NE(entry, nullptr);
    // The record repeats the name in the letter case it was asked in. Only for the empty and the
    // null name does it give the stored local name.
    EXPECT_STREQ(entry->h_name, asked != nullptr && asked[0] != '\0' ? asked : "averyveryverylonghostname.lab.example");
    EXPECT_EQ(dotted(entry, 0), "127.0.0.1");
    EXPECT_EQ(entry->h_addr_list[1], nullptr);
  }
}

TEST_F(HostNameTest, EachThreadKeepsItsOwnRecord) {
  ASSERT_EQ(emu_set_host_name("node7"), ERROR_SUCCESS);
  const HOSTENT* mine = emu_gethostbyname("node7");
  ASSERT_NE(mine, nullptr);
  // A copy is taken inside the thread, since the record belongs to that thread and its pointer
  // must not be used once the thread has ended.
  std::string theirs;
  std::thread([&] {
    const HOSTENT* entry = emu_gethostbyname("localhost");
    if (entry != nullptr) theirs = entry->h_name;
  }).join();
  EXPECT_EQ(theirs, "localhost");
  // The other thread's lookup of "localhost" came after this record was filled, so one record
  // shared by all threads would now read "localhost".
  EXPECT_STREQ(mine->h_name, "node7");
  // The record's own name may be asked again.
  const HOSTENT* again = emu_gethostbyname(mine->h_name);
  ASSERT_NE(again, nullptr);
  // The name passed in lies inside the record that the call fills again, so the lookup must not
  // overwrite it before it has finished reading it.
  EXPECT_STREQ(again->h_name, "node7");
}

}  // namespace
