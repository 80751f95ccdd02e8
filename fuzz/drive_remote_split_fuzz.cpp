// Fuzz target of the split of a network drive's remote name into server
// and share: drive_remote_split.
//
// Input: the remote name (up to its first zero byte), in an exact heap
// copy; server and share are exact 260-byte blocks.
//
// Checked: the two leading characters are skipped; when a '\' follows
// them (within the first 260 bytes) the server is the text before it and
// the share the text after it, both terminated inside their blocks, and
// server + '\' + share gives back the name after its first two
// characters; otherwise both are empty and the answer is 0.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/winos/drive_info.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const std::string remote = in.text();
  auto name = qev_fuzz::exact_copy(remote);
  auto server = qev_fuzz::exact<char>(260);
  auto share = qev_fuzz::exact<char>(260);
  memset(server.get(), 'x', 260);
  memset(share.get(), 'x', 260);
  const int32_t split = drive_remote_split(name.get(), server.get(), share.get());
  if (memchr(server.get(), 0, 260) == nullptr || memchr(share.get(), 0, 260) == nullptr)
    fail("drive_remote_split: unterminated", remote);
  const std::string seen = remote.substr(0, 260);
  const size_t cut = seen.size() > 2 ? seen.find('\\', 2) : std::string::npos;
  if (cut == std::string::npos) {
    if (split != 0 || server[0] != '\0' || share[0] != '\0') fail("drive_remote_split: no separator", remote);
    return 0;
  }
  if (split != 1) fail("drive_remote_split: answer", remote);
  if (std::string(server.get()) != seen.substr(2, cut - 2)) fail("drive_remote_split: server", remote);
  if (std::string(share.get()) != seen.substr(cut + 1)) fail("drive_remote_split: share", remote);
  return 0;
}
