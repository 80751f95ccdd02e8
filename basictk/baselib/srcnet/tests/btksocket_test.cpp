// Windows Sockets start-up and clean-up of the base library.
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcnet/btksocket.h"
#include "emu/win32/console.h"
#include "emu/win32/winsock.h"

namespace {

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = emu_console_set_sink(&SocketTest::take, this); }
  void TearDown() override {
    emu_console_set_sink(previous_, nullptr);
    btk_socket_started = 0;
  }
  static int take(void* ctx, int, const char* bytes, size_t n) {
    static_cast<SocketTest*>(ctx)->console.append(bytes, n);
    return static_cast<int>(n);
  }
  std::string console;

 private:
  emu_console_sink previous_ = nullptr;
};

TEST_F(SocketTest, StartsOnceAndReleasesOnce) {
  btksocket_startup();
  EXPECT_EQ(btk_socket_started, 1);
  btksocket_startup();  // the flag keeps it from starting twice
  btksocket_cleanup();
  EXPECT_EQ(btk_socket_started, 0);
  // Exactly one start was counted: nothing is left to release.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  // Without the flag the clean-up does nothing.
  btksocket_cleanup();
  EXPECT_EQ(console, "");
}

TEST_F(SocketTest, ReleaseOfSocketsThatAreNotStartedSaysNothing) {
  btksocket_startup();
  ASSERT_EQ(WSACleanup(), 0);  // someone else released them already
  btksocket_cleanup();
  EXPECT_EQ(btk_socket_started, 0);
  EXPECT_EQ(console, "");
}

TEST(SocketErrorText, NamesTwoCodes) {
  EXPECT_STREQ(btksocket_error_text(WSAEINPROGRESS), "Blocking operation is in progress");
  EXPECT_STREQ(btksocket_error_text(WSAENETDOWN), "Network sybsystem has failed");
  EXPECT_STREQ(btksocket_error_text(WSAEINVAL), "UNKNOWN");
}

}  // namespace
