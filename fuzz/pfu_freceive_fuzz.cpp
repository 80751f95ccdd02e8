// Fuzz target of pfu_freceive: a text taken from a socket up to 0x04.
//
// Input: one byte for the modes (bit 0: the socket stream reads in text
// mode, bit 1: the target writes in text mode) and the socket stream's
// buffer size (the other bits times 4, up to 252), then the bytes the peer
// sends before it closes its end of a socket pair.
//
// Checked: 1 exactly when the bytes hold 0x04, else 3; the target gets the
// bytes before the first 0x04 (CR dropped when either stream is in text
// mode, LF written as CR LF when the target is) and nothing else;
// what follows the 0x04 stays in the socket stream for its next read.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/sockets/pfu_socket.h"

using qev_fuzz::fail;

namespace {

// Everything a stream gives until its end.
std::string drain(PF_File_Ptr stream) {
  std::string all;
  char chunk[512];
  for (;;) {
    int32_t got = 0;
    const PF_Status status = pfu_fread(stream, sizeof chunk, &got, chunk);
    all.append(chunk, static_cast<size_t>(got));
    if (status != PF_OK) return all;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t setup = input.byte();
  const int32_t source_mode = (setup & 1) ? PFU_TEXT : PFU_BINARY;
  const int32_t target_mode = (setup & 2) ? PFU_TEXT : PFU_BINARY;
  const int32_t buffer_size = (setup >> 2) * 4;
  const std::string bytes = input.rest();

  // The whole input fits in the socket's buffer (inputs stay far below its
  // size), so the peer writes it all and closes before anything is read.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) fail("socketpair");
  if (!bytes.empty() && write(pair[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fail("the peer's write");
  close(pair[1]);
  PF_File_Ptr source = nullptr;
  pfu_fdopen(nullptr, static_cast<uint64_t>(pair[0]), nullptr, PFU_READ, PFU_INET_Socket, source_mode, buffer_size,
             &source);
  // The target is a pipe, which holds the up to twice the input that
  // text mode makes of it.
  PF_File_Ptr target = nullptr, result = nullptr;
  if (source == nullptr || pfu_pipe(target_mode, PFU_BINARY, 512, 512, &target, &result) != PF_OK) fail("streams");

  const PF_Status status = pfu_freceive(source, target);
  const size_t end = bytes.find(static_cast<char>(PFU_END_OF_TEXT));
  if (status != (end != std::string::npos ? PF_OK : PF_EOF))
    fail("pfu_freceive: status", std::to_string(status) + " for " + bytes);
  std::string want;
  for (char c : bytes.substr(0, end)) {
    if ((source_mode == PFU_TEXT || target_mode == PFU_TEXT) && c == '\r') continue;
    if (target_mode == PFU_TEXT && c == '\n') want += '\r';
    want += c;
  }
  if (pfu_fclose(&target) != PF_OK) fail("closing the target");
  if (drain(result) != want) fail("pfu_freceive: the text received", bytes);
  pfu_fclose(&result);

  // What follows the end byte is the next text's.
  if (end != std::string::npos) {
    std::string rest;
    for (char c : bytes.substr(end + 1))
      if (source_mode != PFU_TEXT || c != '\r') rest += c;
    if (drain(source) != rest) fail("pfu_freceive: took more than its text", bytes);
  }
  pfu_fclose(&source);
  return 0;
}
