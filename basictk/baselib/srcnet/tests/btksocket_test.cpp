// Windows Sockets start-up and clean-up of the base library, with the
// failures of the emulated start-up and clean-up asked for by the tests.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcnet/btksocket.h"
#include "emu/win32/console/console.h"
#include "emu/win32/net/winsock.h"
#include "tests/support/abort_hook.h"
#include "tests/support/console_sink_capture.h"
#include "tests/support/layer_stdout_capture.h"

namespace {

class SocketTest : public ::testing::Test {
 protected:
  void TearDown() override { btk_socket_started = 0; }
  // What reached the console and the layer's standard output (btk_printf)
  // since the last call.
  std::string printed() { return console_.Take() + layer_stdout_.Take(); }

 private:
  ConsoleSinkCapture console_;
  LayerStdoutCapture layer_stdout_;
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
  EXPECT_EQ(printed(), "");
}

TEST_F(SocketTest, ReleaseOfSocketsThatAreNotStartedSaysNothing) {
  btksocket_startup();
  ASSERT_EQ(WSACleanup(), 0);  // someone else released them already
  btksocket_cleanup();
  EXPECT_EQ(btk_socket_started, 0);
  EXPECT_EQ(printed(), "");
}

// A failed release prints the socket error, except "not started"; the flag
// is cleared either way.
TEST_F(SocketTest, AFailedReleasePrintsTheSocketError) {
  struct Case {
    int32_t error;
    const char* printed;
  };
  const Case cases[] = {
      {WSAEINPROGRESS, "WinSock error: Blocking operation is in progress\n"},
      {WSAENETDOWN, "WinSock error: Network sybsystem has failed\n"},
      {WSAEINVAL, "WinSock error: UNKNOWN\n"},
      {WSANOTINITIALISED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    btksocket_startup();
    emu_wsa_fail_next_cleanup(c.error);
    btksocket_cleanup();
    EXPECT_EQ(printed(), c.printed);
    EXPECT_EQ(btk_socket_started, 0);
    // The failed release left the start counted.
    EXPECT_EQ(WSACleanup(), 0);
  }
}

// An abort hook that cancels the stop lets the start-up go on as if the
// sockets had started; the release then finds them not started and says
// nothing.
TEST_F(SocketTest, AFailedStartCancelledByTheAbortHookStillSetsTheFlag) {
  install_test_abort_hook(true);
  emu_wsa_fail_next_startup(WSASYSNOTREADY);
  btksocket_startup();
  g_abort_hook.cancel = false;
  EXPECT_EQ(g_abort_hook.log, std::vector<std::string>{"WSAStartup error @basictk\\baselib\\srcnet\\btksocket:668"});
  EXPECT_EQ(btk_socket_started, 1);
  btksocket_cleanup();
  EXPECT_EQ(btk_socket_started, 0);
  EXPECT_EQ(printed(), "");
}

// btk_abort writes to the console output; death tests read stderr.
void console_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(SocketStartupDeathTest, AFailedStartStopsTheProcess) {
  EXPECT_EXIT(
      {
        console_to_stderr();
        emu_wsa_fail_next_startup(WSASYSNOTREADY);
        btksocket_startup();
      },
      ::testing::ExitedWithCode(1), "^WSAStartup error\n$");
}

TEST(SocketErrorText, NamesTwoCodes) {
  EXPECT_STREQ(btksocket_error_text(WSAEINPROGRESS), "Blocking operation is in progress");
  EXPECT_STREQ(btksocket_error_text(WSAENETDOWN), "Network sybsystem has failed");
  EXPECT_STREQ(btksocket_error_text(WSAEINVAL), "UNKNOWN");
}

}  // namespace
