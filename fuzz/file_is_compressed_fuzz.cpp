// Fuzz target of the compress-format test over fuzz-made files: the magic
// at the start, header lines "#Zed/" and "#ZV/" further on, lines longer
// than the 1023 bytes read at a time, zero bytes and a file that ends
// anywhere.
//
// Input: the file's bytes.
//
// Checked: an answer of 1 has the magic at the offset, which lies in the
// file. For a file of ASCII bytes, besides the magic at its start or on
// its last line, against a model of the reading: the
// first two bytes taken, then pieces of at most 1023 bytes each ending
// after a line feed; the first piece that begins with a header gives its
// end as the offset and the answer of the two bytes there. (Where a session
// cuts lines at whole characters, pieces of other bytes end earlier.)
// Nothing is read past the 1024-byte line buffer (ASan).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"

using qev_fuzz::fail;

namespace {

struct Answer {
  int32_t result = 0;
  int32_t offset = 0;
};

bool magic_at(const std::string& file, size_t at) {
  return at + 2 <= file.size() && file[at] == '\x1F' && file[at + 1] == '\x9D';
}

Answer model(const std::string& file) {
  Answer a;
  if (magic_at(file, 0)) return {1, 0};
  size_t at = file.size() < 2 ? file.size() : 2;
  while (at < file.size()) {
    size_t end = at;
    while (end < file.size() && end - at < 1023 && file[end] != '\n') ++end;
    if (end < file.size() && end - at < 1023 && file[end] == '\n') ++end;
    const std::string piece = file.substr(at, end - at);
    if (piece.compare(0, 5, "#Zed/") == 0 || piece.compare(0, 4, "#ZV/") == 0)
      return {magic_at(file, end) ? 1 : 0, static_cast<int32_t>(end)};
    at = end;
  }
  return a;
}

// One file per process, gone when the run ends.
const std::string& file_name() {
  static const std::string name = "/tmp/qev_fuzz_compressed_" + std::to_string(getpid());
  static const int removed_at_exit = atexit([] { remove(file_name().c_str()); });
  (void)removed_at_exit;
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  FILE* f = fopen(file_name().c_str(), "wb");
  if (f == nullptr) fail("cannot write the file");
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  pfa* h = pfa_open_name(("C:" + file_name()).c_str(), "rb", 0);
  if (h == nullptr) fail("cannot open the file");
  Answer got;
  got.offset = -1;
  got.result = file_is_compressed(h, &got.offset);
  pfa_dispose(&h);
  if (got.result != 0 && got.result != 1) fail("result", std::to_string(got.result));
  if (got.offset < 0 || static_cast<size_t>(got.offset) > file.size()) fail("offset", std::to_string(got.offset));
  if (got.result == 1 && !magic_at(file, static_cast<size_t>(got.offset))) fail("no magic at the offset");
  const size_t from = magic_at(file, 0) ? 2 : 0;
  // The magic at the end begins its own line, so no header line holds it.
  const size_t n = file.size();
  const size_t to = n >= 3 && magic_at(file, n - 2) && file[n - 3] == '\n' ? n - 2 : n;
  if (from <= to &&
      std::any_of(file.begin() + from, file.begin() + to, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return 0;
  const Answer want = model(file);
  if (got.result != want.result || got.offset != want.offset)
    fail("answer", std::to_string(got.result) + "@" + std::to_string(got.offset) + " want " +
                       std::to_string(want.result) + "@" + std::to_string(want.offset));
  return 0;
}
