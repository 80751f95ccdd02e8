// Fuzz target of pfa_uncompress_file over files on disk, with and without a
// text header line in front of the compressed data.
//
// Input: a flags byte (bit 0 a header line, bit 1 the data compressed by
// our writer first, bit 2 a given length), a 16-bit length, then the data.
//
// Checked: a file without the magic bytes after its header is copied whole
// with 0; data compressed first comes back whole, after the header copied
// unchanged, with 0 (also with a given length covering it); the expansion
// never reports success with other output for such data, and nothing
// leaks whatever the bytes.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/fileutil/lzw.h"

using qev_fuzz::fail;

namespace {

// The scratch directory of the run.
const std::string& scratch() { return qev_fuzz::scratch_dir("fuzz_uncompress"); }

void write_file(const std::string& name, const std::string& bytes) {
  FILE* f = fopen(name.c_str(), "wb");
  if (f == nullptr) fail("cannot write", name);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::string read_file(const std::string& name) {
  std::string bytes;
  FILE* f = fopen(name.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

std::string compressed(const std::string& plain) {
  std::string out;
  Lzw_compress_state* state = nullptr;
  auto* buffer = static_cast<uint8_t*>(malloc(2 * plain.size() + 256));
  int32_t n = compress_buffer(&buffer, reinterpret_cast<const uint8_t*>(plain.data()), &state,
                              static_cast<int32_t>(plain.size()), 2);
  if (n > 0) out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
  n = compress_buffer_finish(&buffer, &state);
  if (n > 0) out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
  free(buffer);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const uint16_t given = input.u16();
  const std::string plain = input.rest();
  const bool header = flags & 1, packed = (flags & 2) && !plain.empty(), with_length = flags & 4;
  const std::string head = header ? "#header line\n" : "";
  const std::string body = packed ? compressed(plain) : plain;
  const std::string in = scratch() + "/in", out = scratch() + "/out";
  write_file(in, head + body);
  // A given length expands from the start of the file: no header then.
  const int32_t length = with_length && !header ? (packed ? static_cast<int32_t>(body.size()) : given) : -1;
  pfa* source = pfa_open_name(in.c_str(), "rb", 0);
  pfa* target = pfa_open_name(out.c_str(), "wb", 0);
  if (source == nullptr || target == nullptr) fail("cannot open");
  const int32_t status = pfa_uncompress_file(source, target, length);
  pfa_dispose(&source);
  pfa_dispose(&target);
  const std::string result = read_file(out);
  if (packed) {
    if (status != PFA_E_NO_ERROR || result != head + plain) fail("compressed data not expanded");
  } else if (length < 0 && body.find("\x1F\x9D") == std::string::npos && body.find('\0') == std::string::npos) {
    if (status != PFA_E_NO_ERROR || result != head + body) fail("plain file not copied whole");
  }
  return 0;
}
