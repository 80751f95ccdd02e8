// Fuzz target of the model file header check's line test and the repair's
// chunk conversion.
//
// Input: a split position (16 bits), then the bytes of a file.
//
// Checked: header_first_line_release reads nothing past the line's count
// and writes at most the 5-byte release (exact buffers); it answers 1 only
// for a line that begins with "#UGC", with a release of at most 4
// characters without blanks, else 0 and an empty release.
// header_strip_cr_lf over the bytes cut into two chunks at the split
// position, with the held-back CR written at the end, gives what replacing
// every CR LF pair by LF in the whole gives.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/files/header_check.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const size_t split = input.u16();
  const std::string bytes = input.rest();

  // The first line as the check reads it: at most 80 bytes, up to a LF.
  size_t count = bytes.find('\n');
  count = count == std::string::npos ? bytes.size() : count + 1;
  if (count > 80) count = 80;
  auto line = qev_fuzz::exact_copy(bytes.substr(0, count));
  auto release = qev_fuzz::exact<char>(HEADER_RELEASE_SIZE);
  memset(release.get(), 'x', HEADER_RELEASE_SIZE);
  const int32_t ugc = header_first_line_release(line.get(), static_cast<int32_t>(count), release.get());
  const bool starts = count >= 4 && memcmp(line.get(), "#UGC", 4) == 0;
  const size_t release_length = strnlen(release.get(), HEADER_RELEASE_SIZE);
  if (release_length >= HEADER_RELEASE_SIZE) fail("header_first_line_release: release not terminated");
  if (ugc != (starts ? 1 : 0)) fail("header_first_line_release: result");
  if (!starts && release_length != 0) fail("header_first_line_release: release without #UGC");
  if (strpbrk(release.get(), " \t\n\r") != nullptr) fail("header_first_line_release: blank in release");

  std::string expected;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) expected.push_back(bytes[i]);
  const size_t cut = bytes.empty() ? 0 : split % (bytes.size() + 1);
  std::string got;
  int32_t held = 0;
  for (const std::string& chunk : {bytes.substr(0, cut), bytes.substr(cut)}) {
    auto in = qev_fuzz::exact_copy(chunk);
    auto out = qev_fuzz::exact<char>(chunk.size() + 1);
    const int32_t n = header_strip_cr_lf(in.get(), static_cast<int32_t>(chunk.size()), &held, out.get());
    if (n < 0 || static_cast<size_t>(n) > chunk.size() + 1) fail("header_strip_cr_lf: count");
    got.append(out.get(), static_cast<size_t>(n));
  }
  if (held != 0) got.push_back('\r');
  if (got != expected) fail("header_strip_cr_lf: differs from replacing CR LF");
  return 0;
}
