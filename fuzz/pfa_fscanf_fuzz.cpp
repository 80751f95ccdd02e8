// Fuzz target of the scans of a handle's text: pfa_fscanf line by line and
// pfa_scan_buffered through a scan buffer, over a file the input makes, read
// raw, as UTF-16 with a mark, or as Shift-JIS.
//
// Input: a byte choosing the encoding (bits 0-1) and the format (the rest),
// a byte for the scan buffer's size and one for its margin, then the file.
//
// Checked: every conversion stays inside its argument (each a 64-byte heap
// block, the widths below it); pfa_fscanf ends at the end of the file (1,
// nothing assigned) or at a failed line read; a scan buffer answers -1 or up to the
// format's items less one, keeps its unread position within the bytes it
// holds and never holds more than its size; both loops end.
#include <unistd.h>

#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/versions/pfa_version.h"

using qev_fuzz::fail;

namespace {

// Formats over four arguments, each read as at most 32 bytes.
constexpr const char* kFormats[] = {
    "%d %31s %u %f",       "%x,%31[^,],%o %c",    "%i%n %31s %d",
    "%31s %31s %31s %31s", "%*d %d %31[a-z] %hd", "%5c%3d%31[^\n]%n",
};
constexpr int kItems[] = {4, 4, 3, 4, 3, 3};
constexpr int32_t kEncodings[] = {PFA_ENC_RAW, PFA_ENC_UNSET, 47, 37};

struct Args {
  std::unique_ptr<char[]> block[4];
  Args() {
    for (auto& b : block) b = qev_fuzz::exact<char>(64);
  }
};

pfa* open_file(const std::string& path, int32_t encoding) {
  pfa* h = pfa_open_name(path.c_str(), "r", 0);
  if (h == nullptr) fail("open");
  pfa_put_encode(h, encoding);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t choice = input.byte();
  const int32_t encoding = kEncodings[choice & 3];
  const size_t form = (choice >> 2) % (sizeof kFormats / sizeof kFormats[0]);
  const int32_t buffer_size = 2 + input.byte() % 200;
  const int32_t margin = 1 + input.byte() % (buffer_size - 1);
  const std::string bytes = input.rest();
  const std::string& path = qev_fuzz::input_file("qev_fuzz_pfa_fscanf", bytes);
  Args a;

  pfa* h = open_file(path, encoding);
  int lines = 0;
  for (;; ++lines) {
    if (lines > static_cast<int>(bytes.size()) * 4 + 8) fail("pfa_fscanf does not end");
    const int32_t status =
        pfa_fscanf(h, kFormats[form], a.block[0].get(), a.block[1].get(), a.block[2].get(), a.block[3].get());
    if (status == PFA_E_ERROR) {
      // Nothing assigned: a line that did not match, or the end.
      int32_t count = 0;
      char probe[2];
      const int32_t more = pfa_read_file(h, 1, &count, probe);
      if (more == PFA_E_QUIT) break;
      if (more != PFA_E_NO_ERROR) fail("read after a scan", std::to_string(more));
      continue;
    }
    // 0 for a line that matched; another status is the line read's own (a
    // Japanese session refuses a line that begins inside a character).
    if (status != PFA_E_NO_ERROR) break;
  }
  pfa_dispose(&h);

  h = open_file(path, encoding);
  pfa_scan_buffer* sb = nullptr;
  if (pfa_scan_buffer_create(&sb, buffer_size, margin) != PFA_E_NO_ERROR) fail("scan buffer");
  for (int scans = 0;; ++scans) {
    if (scans > static_cast<int>(bytes.size()) * 4 + 8) fail("pfa_scan_buffered does not end");
    const int32_t result = pfa_scan_buffered(h, sb, kFormats[form], a.block[0].get(), a.block[1].get(),
                                             a.block[2].get(), a.block[3].get());
    if (result < -1 || result >= kItems[form]) fail("scan result", std::to_string(result));
    if (sb->held > sb->size || (sb->position >= 0 && sb->position < sb->size && sb->position > sb->held))
      fail("scan buffer state", std::to_string(sb->position) + " " + std::to_string(sb->held));
    if (result == -1) break;
  }
  if (pfa_scan_buffer_free(&sb) != PFA_E_NO_ERROR || sb != nullptr) fail("scan buffer free");
  pfa_dispose(&h);
  return 0;
}
