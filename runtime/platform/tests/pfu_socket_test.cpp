// TCP streams and the 0x04-ended text transfer on 127.0.0.1, with python3
// as the independent peer: listening on any port, texts both ways, failures
// that leave no socket open, a resetting peer, a sender that stops early,
// and load (1,000 connections, one 4 MiB text). Every test ends with the
// descriptors it found and without SIGPIPE.
#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/sockets/pfu_socket.h"
#include "tests/support/message_capture.h"
#include "runtime/platform/tests/test_files.h"
#include "runtime/platform/tests/python_peer.h"

namespace {

std::atomic<int> g_sigpipes{0};

// What a text-mode reader then a text-mode writer make of bytes: CR
// dropped, LF written as CR LF.
std::string through_text_modes(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// n random bytes without 0x04, with many line ends.
std::string random_text(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string text(n, ' ');
  for (char& c : text) {
    const unsigned r = rng() % 300;
    c = r < 20 ? '\n' : r < 30 ? '\r' : static_cast<char>(r % 256);
    if (c == PFU_END_OF_TEXT) c = 'x';
  }
  return text;
}

// Connects to port 1 of argv, sends the file argv[2] and 0x04, then prints
// the hex of everything the other side sends back.
const char kClient[] = R"(
import socket, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))
s.sendall(open(sys.argv[2], 'rb').read() + b'\x04')
reply = b''
while True:
    b = s.recv(65536)
    if not b: break
    reply += b
print(reply.hex())
)";

// Listens on a free port and prints it; then takes one connection for each
// file of argv, reads it to its end and prints whether it was the file read
// in text mode (no CR) and one 0x04, the length and the count of 0x04.
const char kServer[] = R"(
import socket, sys
srv = socket.socket()
srv.bind(('127.0.0.1', 0))
srv.listen(1)
print(srv.getsockname()[1], flush=True)
for path in sys.argv[1:]:
    conn, _ = srv.accept()
    got = b''
    while True:
        b = conn.recv(65536)
        if not b: break
        got += b
    conn.close()
    want = open(path, 'rb').read().replace(b'\r', b'') + b'\x04'
    print('same' if got == want else 'different', len(got), got.count(b'\x04'), flush=True)
)";

// Connects, sends a few bytes and resets the connection.
const char kResetter[] = R"(
import socket, struct, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))
s.sendall(b'partial')
s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
s.close()
)";

class PfuSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    struct sigaction count {};
    count.sa_handler = [](int) { g_sigpipes.fetch_add(1); };
    sigaction(SIGPIPE, &count, &previous_);
    g_sigpipes = 0;
    descriptors_ = open_descriptors();
  }
  void TearDown() override {
    EXPECT_EQ(opened_since(descriptors_), "") << "a descriptor was left open";
    EXPECT_EQ(g_sigpipes.load(), 0) << "SIGPIPE was raised";
    sigaction(SIGPIPE, &previous_, nullptr);
  }

  PF_Listener* listen_any(int32_t* port) {
    *port = 0;
    PF_Listener* listener = nullptr;
    EXPECT_EQ(pfu_listen(5, port, &listener), PF_OK);
    return listener;
  }

  // The client and the server end of a new connection to the listener.
  void connect_pair(PF_Listener* listener, int32_t port, int32_t mode, PF_File_Ptr* client, PF_File_Ptr* server) {
    ASSERT_EQ(pfu_connect("127.0.0.1", port, PFU_READ_WRITE, mode, 512, client), PF_OK);
    ASSERT_EQ(pfu_accept(listener, PFU_READ_WRITE, mode, 512, server), PF_OK);
  }

  std::string at(const std::string& name) const { return dir / name; }

  TempDir dir;
  struct sigaction previous_ {};
  std::set<std::string> descriptors_;
};

TEST_F(PfuSocket, ListensOnAnyPortAndTakesATextFromAPythonClient) {
  int32_t port = -1;
  EXPECT_EQ(pfu_default_port(&port), PF_OK);
  EXPECT_EQ(port, 14500);

  PF_Listener* listener = listen_any(&port);
  ASSERT_NE(listener, nullptr);
  EXPECT_GT(port, 0);
  EXPECT_LT(port, 65536);
  // The record keeps the address as it was bound: any interface, port 0.
  const uint8_t bound[16] = {2, 0};
  EXPECT_EQ(memcmp(listener->address, bound, 16), 0);

  const std::string text = "line one\r\nline two\r\n" + random_text(100000, 1);
  spill(at("out"), text);
  spill(at("reply"), "thanks\n");
  PythonPeer client(kClient, {std::to_string(port), at("out")});
  ASSERT_TRUE(client.started());
  PF_File_Ptr stream = nullptr;
  ASSERT_EQ(pfu_accept(listener, PFU_READ_WRITE, PFU_TEXT, 512, &stream), PF_OK);
  EXPECT_EQ(stream->kind, PFU_INET_Socket);
  EXPECT_EQ(stream->handle, nullptr);
  EXPECT_NE(stream->socket, PF_NULL_Descriptor);
  EXPECT_EQ(pfu_receive_file(stream, at("in").c_str()), PF_OK);
  EXPECT_EQ(slurp(at("in")), through_text_modes(text));

  // The same connection answers: a flush turns it round, and the text mode
  // of the socket stream writes LF as CR LF.
  EXPECT_EQ(pfu_fflush(stream), PF_OK);
  EXPECT_EQ(pfu_send_file(at("reply").c_str(), stream), PF_OK);
  EXPECT_EQ(pfu_fclose(&stream), PF_OK);
  EXPECT_EQ(client.Line(), "7468616e6b730d0a04");  // "thanks\r\n" 0x04
  EXPECT_EQ(client.Wait(), 0);
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
  EXPECT_EQ(listener, nullptr);
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
}

TEST_F(PfuSocket, SendsFilesToAPythonServerWithOneEndByte) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one line", "hello\r\n"},
      {"bare LF and CR", "a\nb\rc\r\n\r\n"},
      {"past the buffers", random_text(70000, 2)},
  };
  // One server, started once (python3 is slow to start), takes them all.
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    paths.push_back(at(std::to_string(paths.size())));
    spill(paths.back(), c.bytes);
  }
  PythonPeer server(kServer, paths);
  const int32_t port = atoi(server.Line().c_str());
  ASSERT_GT(port, 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    PF_File_Ptr stream = nullptr;
    ASSERT_EQ(pfu_connect("127.0.0.1", port, PFU_WRITE, PFU_BINARY, 512, &stream), PF_OK);
    EXPECT_EQ(pfu_send_file(paths[i].c_str(), stream), PF_OK);
    EXPECT_EQ(pfu_fclose(&stream), PF_OK);  // the close flushes
    size_t without_cr = 0;
    for (char ch : cases[i].bytes) without_cr += ch != '\r';
    EXPECT_EQ(server.Line(), "same " + std::to_string(without_cr + 1) + " 1");
  }
  EXPECT_EQ(server.Wait(), 0);
}

TEST_F(PfuSocket, AnEndByteInTheTextStopsTheSendAndAnEarlyEndKeepsTheBytes) {
  int32_t port;
  PF_Listener* listener = listen_any(&port);
  PF_File_Ptr client = nullptr, server = nullptr;
  ASSERT_NO_FATAL_FAILURE(connect_pair(listener, port, PFU_BINARY, &client, &server));

  spill(at("holds"), std::string("abc\x04"
                                 "def",
                                 7));
  PF_File_Ptr source = nullptr;
  ASSERT_EQ(pfu_fopen(at("holds").c_str(), PFU_READ, PFU_BINARY, 512, &source), PF_OK);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_fsend(source, client), PF_TRAP);
    EXPECT_TRUE(messages.saw("'^D' is not permitted in text files")) << messages.console.err;
    EXPECT_TRUE(messages.saw("pfu_fsend")) << messages.console.err;
  }
  EXPECT_EQ(pfu_fclose(&source), PF_OK);
  // The bytes before it went out; the sender then goes away without 0x04.
  EXPECT_EQ(pfu_fclose(&client), PF_OK);
  EXPECT_EQ(pfu_receive_file(server, at("got").c_str()), PF_EOF);
  EXPECT_EQ(slurp(at("got")), "abc");
  EXPECT_EQ(pfu_fclose(&server), PF_OK);

  // An empty text is the end byte alone: an empty file and success.
  ASSERT_NO_FATAL_FAILURE(connect_pair(listener, port, PFU_TEXT, &client, &server));
  spill(at("empty"), "");
  EXPECT_EQ(pfu_send_file(at("empty").c_str(), client), PF_OK);
  EXPECT_EQ(pfu_fflush(client), PF_OK);
  spill(at("got"), "old contents");
  EXPECT_EQ(pfu_receive_file(server, at("got").c_str()), PF_OK);
  EXPECT_EQ(slurp(at("got")), "");
  // Bytes after the end byte stay for the next receive.
  EXPECT_EQ(pfu_fputs(client, std::string("one\x04two\x04", 8).c_str()), PF_OK);
  EXPECT_EQ(pfu_fflush(client), PF_OK);
  EXPECT_EQ(pfu_receive_file(server, at("got").c_str()), PF_OK);
  EXPECT_EQ(slurp(at("got")), "one");
  EXPECT_EQ(pfu_receive_file(server, at("got").c_str()), PF_OK);
  EXPECT_EQ(slurp(at("got")), "two");
  EXPECT_EQ(pfu_fclose(&client), PF_OK);
  EXPECT_EQ(pfu_fclose(&server), PF_OK);
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
}

TEST_F(PfuSocket, FailuresLeaveNoSocketOpen) {
  int32_t port;
  PF_Listener* listener = listen_any(&port);
  ASSERT_NE(listener, nullptr);
  const auto with_listener = open_descriptors();

  // A port in use: the status of WSAEADDRINUSE.
  int32_t same = port;
  PF_Listener* second = nullptr;
  EXPECT_EQ(pfu_listen(5, &same, &second), PF_EXISTS);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(same, port);
  EXPECT_EQ(opened_since(with_listener), "");

  // A port nobody listens on: the status of WSAECONNREFUSED.
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
  PF_File_Ptr stream = nullptr;
  EXPECT_EQ(pfu_connect("127.0.0.1", port, PFU_READ_WRITE, PFU_BINARY, 512, &stream), PF_IO_ERROR);
  EXPECT_EQ(stream, nullptr);

  // A name no resolver knows.
  EXPECT_EQ(pfu_connect("no.such.host.invalid", 14500, PFU_READ_WRITE, PFU_BINARY, 512, &stream), PF_NOT_EXIST);
  EXPECT_EQ(stream, nullptr);

  // Arguments refused before anything is made.
  const struct {
    const char* host;
    int32_t port;
  } bad_connects[] = {{nullptr, 80}, {"127.0.0.1", 0}, {"127.0.0.1", -1}, {"127.0.0.1", 65536}};
  for (const auto& b : bad_connects)
    EXPECT_EQ(pfu_connect(b.host, b.port, PFU_READ_WRITE, PFU_BINARY, 512, &stream), PF_INVALID_ARG) << b.port;
  for (int32_t bad : {-1, 65536}) {
    int32_t p = bad;
    EXPECT_EQ(pfu_listen(5, &p, &second), PF_INVALID_ARG);
    EXPECT_EQ(p, bad);
  }
  EXPECT_EQ(pfu_listen(5, nullptr, &second), PF_INVALID_ARG);
  EXPECT_EQ(pfu_accept(nullptr, PFU_READ, PFU_BINARY, 512, &stream), PF_INVALID_ARG);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST_F(PfuSocket, AResettingPeerGivesAFailureOnReadAndWrite) {
  int32_t port;
  PF_Listener* listener = listen_any(&port);
  PythonPeer peer(kResetter, {std::to_string(port)});
  PF_File_Ptr stream = nullptr;
  ASSERT_EQ(pfu_accept(listener, PFU_READ_WRITE, PFU_BINARY, 512, &stream), PF_OK);
  EXPECT_EQ(peer.Wait(), 0);
  EXPECT_EQ(pfu_receive_file(stream, at("got").c_str()), PF_IO_ERROR);  // the status of WSAECONNRESET
  EXPECT_EQ(pfu_fflush(stream), PF_OK);
  const std::string block(4096, 'z');
  PF_Status status = PF_OK;
  for (int i = 0; i < 100 && status == PF_OK; ++i) status = pfu_fwrite(stream, 4096, block.data());
  EXPECT_EQ(status, PF_IO_ERROR);
  EXPECT_EQ(pfu_fclose(&stream), PF_OK);
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
}

TEST_F(PfuSocket, CarriesAThousandConnectionsAndOneLargeText) {
  int32_t port;
  PF_Listener* listener = listen_any(&port);
  spill(at("small"), "a short text\n");
  PF_File_Ptr all = nullptr;
  ASSERT_EQ(pfu_fopen(at("all").c_str(), PFU_WRITE_NEW, PFU_BINARY, 4096, &all), PF_OK);
  int received = 0;
  for (int i = 0; i < 1000; ++i) {
    PF_File_Ptr client = nullptr, server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect_pair(listener, port, PFU_BINARY, &client, &server));
    ASSERT_EQ(pfu_send_file(at("small").c_str(), client), PF_OK);
    ASSERT_EQ(pfu_fclose(&client), PF_OK);
    received += pfu_freceive(server, all) == PF_OK;
    ASSERT_EQ(pfu_fclose(&server), PF_OK);
  }
  EXPECT_EQ(received, 1000);
  EXPECT_EQ(pfu_fclose(&all), PF_OK);
  std::string want;
  for (int i = 0; i < 1000; ++i) want += "a short text\n";
  EXPECT_EQ(slurp(at("all")), want);

  // 4 MiB: the sender runs on a thread of its own, as the socket holds far
  // less.
  const std::string text = random_text(4 << 20, 3);
  spill(at("large"), text);
  PF_File_Ptr client = nullptr, server = nullptr;
  ASSERT_NO_FATAL_FAILURE(connect_pair(listener, port, PFU_BINARY, &client, &server));
  PF_Status sent = 0;
  std::thread sender([&] {
    sent = pfu_send_file(at("large").c_str(), client);
    pfu_fclose(&client);
  });
  EXPECT_EQ(pfu_receive_file(server, at("large.got").c_str()), PF_OK);
  sender.join();
  EXPECT_EQ(sent, PF_OK);
  EXPECT_TRUE(slurp(at("large.got")) == through_text_modes(text));
  EXPECT_EQ(pfu_fclose(&server), PF_OK);
  EXPECT_EQ(pfu_close_listener(&listener), PF_OK);
}

}  // namespace
