// The TCP calls of Windows Sockets on loopback: a whole connection, the
// Winsock codes of the failures the callers tell apart, SIGPIPE never
// raised, close-on-exec descriptors and re-binding a port in use before.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/socket.h"

namespace {

// Runs the emulated TCP calls over real loopback connections and checks the bytes carried, the
// Winsock error codes and the descriptors left behind. Connection sets up a listener, a client and
// the accepted server end in one thread, and closes what is still open when it goes out of scope.
// SocketTest installs a SIGPIPE handler that counts into this variable, and its teardown fails the
// test if the count is not zero. The count is atomic because a signal handler changes it.
std::atomic<int> g_sigpipes{0};

// A SOCKET here holds the file descriptor itself, so it can be handed straight to fcntl.
bool close_on_exec(SOCKET s) { return (fcntl(static_cast<int>(s), F_GETFD) & FD_CLOEXEC) != 0; }

// Port and address go in network byte order. Port 0 asks the system to pick a free port when the
// address is bound.
SOCKADDR_IN loopback(uint16_t port) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A listener on a free loopback port, its port, and one connection to it
// with both ends.
struct Connection {
  // INVALID_SOCKET marks an end that is not open. A test that closes one itself must set it back
  // to this, or the destructor closes the same number again, which may by then belong to another
  // descriptor.
  SOCKET listener = INVALID_SOCKET;
  SOCKET client = INVALID_SOCKET;
  SOCKET server = INVALID_SOCKET;
  uint16_t port = 0;

  // A failed ASSERT only returns from this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well.
  void open() {
    listener = emu_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    SOCKADDR_IN any = loopback(0);
    ASSERT_EQ(emu_bind(listener, reinterpret_cast<SOCKADDR*>(&any), sizeof any), 0);
    ASSERT_EQ(emu_listen(listener, 4), 0);
    SOCKADDR_IN bound{};
    int length = sizeof bound;
    // The bind was to port 0, so only this call tells which port the system chose.
    ASSERT_EQ(emu_getsockname(listener, reinterpret_cast<SOCKADDR*>(&bound), &length), 0);
    ASSERT_EQ(length, 16);
    ASSERT_EQ(bound.sin_family, 2);
    port = ntohs(bound.sin_port);
    ASSERT_NE(port, 0);
    client = emu_socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN to = loopback(port);
    // Returns before anyone accepts, because the system completes the connection in the listener's
    // queue; that is why one thread can play both sides.
    ASSERT_EQ(emu_connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
    SOCKADDR_IN peer{};
    int peer_length = sizeof peer;
    server = emu_accept(listener, reinterpret_cast<SOCKADDR*>(&peer), &peer_length);
    ASSERT_NE(server, INVALID_SOCKET);
    EXPECT_EQ(peer_length, 16);
    EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  }
  ~Connection() {
    for (SOCKET s : {client, server, listener})
      if (s != INVALID_SOCKET) closesocket(s);
  }
};

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct sigaction count {};
    // Counting replaces the signal's default action, which would end the whole test program
    // instead of failing one test.
    count.sa_handler = [](int) { g_sigpipes.fetch_add(1); };
    sigaction(SIGPIPE, &count, &previous_);
    g_sigpipes = 0;
  }
  void TearDown() override {
    // Checked before the old handler is put back, while signals are still being counted.
    EXPECT_EQ(g_sigpipes.load(), 0) << "a socket call raised SIGPIPE";
    sigaction(SIGPIPE, &previous_, nullptr);
  }
  struct sigaction previous_ {};
};

TEST_F(SocketTest, CarriesBytesBothWaysUntilShutdown) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(c.open());
  for (SOCKET s : {c.listener, c.client, c.server}) EXPECT_TRUE(close_on_exec(s)) << s;

  std::string text(60000, 'q');
  // Every seventh byte takes the low 8 bits of its index, so lost or reordered pieces show, and
  // NUL bytes are among them: index 0 and index 1792 both give 0.
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>(i);
  std::string got;
  ASSERT_EQ(emu_send(c.client, "hello", 5, 0), 5);
  char buf[8192];
  ASSERT_EQ(emu_recv(c.server, buf, 5, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  ASSERT_EQ(emu_send(c.server, text.data(), 60000, 0), 60000);
  // Ends the stream after the data; without it the reading loop below would wait forever once all
  // 60000 bytes had come.
  ASSERT_EQ(emu_shutdown(c.server, SD_SEND), 0);
  // One read returns at most 8192 bytes and may return fewer, so the pieces are joined until a
  // read gives 0.
  for (int n; (n = emu_recv(c.client, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  EXPECT_EQ(got, text);
  EXPECT_EQ(emu_recv(c.client, buf, sizeof buf, 0), 0) << "the end stays the end";
  // A null buffer is accepted when the length is 0; the next test shows one refused with a length
  // of 4.
  EXPECT_EQ(emu_send(c.client, nullptr, 0, 0), 0);
}

TEST_F(SocketTest, FailuresCarryTheirWinsockCodes) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(c.open());

  // A port a listener holds.
  SOCKET second = emu_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN same = loopback(c.port);
  EXPECT_EQ(emu_bind(second, reinterpret_cast<SOCKADDR*>(&same), sizeof same), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
  EXPECT_EQ(closesocket(second), 0);

  // A port nobody listens on: the listener's, once it is gone.
  EXPECT_EQ(closesocket(c.listener), 0);
  c.listener = INVALID_SOCKET;
  SOCKET refused = emu_socket(AF_INET, SOCK_STREAM, 0);
  // The client and server ends still use this port, but with no listener a new connection is
  // refused.
  EXPECT_EQ(emu_connect(refused, reinterpret_cast<SOCKADDR*>(&same), sizeof same), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(closesocket(refused), 0);

  // Arguments refused before the system sees them.
  SOCKADDR_IN small{};
  // The address needs 16 bytes, so a buffer said to hold 8 is refused.
  int length = 8;
  EXPECT_EQ(emu_getsockname(c.client, reinterpret_cast<SOCKADDR*>(&small), &length), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(emu_send(c.client, "x", -1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(emu_recv(c.client, nullptr, 4, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(emu_shutdown(c.client, 7), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

  // Handles that are no sockets: nothing is closed.
  EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // A pipe end is a valid descriptor of another kind, so closesocket has to check the kind before
  // closing.
  EXPECT_EQ(closesocket(static_cast<SOCKET>(pipe_fds[0])), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_NE(fcntl(pipe_fds[0], F_GETFD), -1) << "still open";
  EXPECT_EQ(close(pipe_fds[0]), 0);
  EXPECT_EQ(close(pipe_fds[1]), 0);
  EXPECT_EQ(emu_send(INVALID_SOCKET, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(SocketTest, AResetPeerFailsSendAndRecvWithoutSigpipe) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(c.open());
  // Closing with a zero linger time resets the connection.
  const linger abort_close{1, 0};
  ASSERT_EQ(setsockopt(static_cast<int>(c.server), SOL_SOCKET, SO_LINGER, &abort_close, sizeof abort_close), 0);
  ASSERT_EQ(closesocket(c.server), 0);
  c.server = INVALID_SOCKET;
  char buf[16];
  // This read takes the pending reset error off the socket, which is what makes the sends below
  // meet EPIPE.
  EXPECT_EQ(emu_recv(c.client, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  // Once the reset is taken, the system answers EPIPE, which raises SIGPIPE
  // unless the send asks it not to.
  const std::string block(4096, 'z');
  int result = 0;
  // Stops at the first failure; the limit of 100 keeps the test from running on if no send ever
  // fails.
  for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) result = emu_send(c.client, block.data(), 4096, 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  // EPIPE has to reach the caller as the same code that the read gave for the reset.
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(SocketTest, APortWhoseConnectionsWaitOutTheirCloseBindsAgain) {
  uint16_t port;
  {
    // The inner scope makes the destructor close the client and the listener before the port is
    // bound again.
    Connection c;
    ASSERT_NO_FATAL_FAILURE(c.open());
    port = c.port;
    // The side that closes first keeps the port waiting.
    ASSERT_EQ(closesocket(c.server), 0);
    c.server = INVALID_SOCKET;
    char buf[4];
    // Reading the end here proves the server's close arrived before the client closes, so the
    // waiting falls to the server's side, which holds the listener's port.
    EXPECT_EQ(emu_recv(c.client, buf, sizeof buf, 0), 0);
  }
  SOCKET again = emu_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN same = loopback(port);
  // A port that is only waiting must bind, while one a live listener holds must still be refused,
  // as the failure test checks.
  EXPECT_EQ(emu_bind(again, reinterpret_cast<SOCKADDR*>(&same), sizeof same), 0) << WSAGetLastError();
  EXPECT_EQ(emu_listen(again, 1), 0);
  EXPECT_EQ(closesocket(again), 0);
}

}  // namespace
