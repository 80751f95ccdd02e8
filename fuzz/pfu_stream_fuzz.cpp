// Fuzz target of pfu_fgets and pfu_fread over a file the input makes.
//
// Input: one byte for the mode (bit 0: text) and the buffer size (the
// other bits times 8, up to 1016), one byte for the count of calls, then
// per call a byte choosing pfu_fgets or pfu_fread and a signed 16-bit n,
// then the file's bytes (a zero byte taken as a blank).
//
// Checked: a negative n (and n 0 for pfu_fgets) gives 16 and stores
// nothing; nothing is written past n bytes (exact heap buffers); pfu_fread
// gives 1 with 0 < count <= n (count 0 only for n 0) or 3 with count < n,
// a count above 0 only in text mode (a direct read that met the end after
// its bytes); pfu_fgets gives a terminated line of at most n - 1 bytes,
// ending in a newline for 1, of n - 1 bytes for 11; and everything
// delivered, followed by the rest read at the end, is the file (CR dropped
// in text mode).
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/streams/pfu_stream.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t setup = input.byte();
  const int32_t mode = (setup & 1) ? PFU_TEXT : PFU_BINARY;
  const int32_t buffer_size = (setup >> 1) * 8;
  const int calls = input.byte() % 32;
  struct Call {
    bool gets;
    int32_t n;
  } call[32];
  for (int i = 0; i < calls; i++) {
    call[i].gets = input.byte() & 1;
    call[i].n = (int16_t)input.u16();
  }
  // No zero bytes: a line holding one cannot be told from a shorter line.
  std::string bytes = input.rest();
  for (char& c : bytes)
    if (c == '\0') c = ' ';
  const std::string& path = qev_fuzz::input_file("qev_fuzz_pfu_stream", bytes);
  std::string expected;
  for (char c : bytes)
    if (mode != PFU_TEXT || c != '\r') expected += c;

  PF_File_Ptr stream = nullptr;
  if (pfu_fopen(path.c_str(), PFU_READ, mode, buffer_size, &stream) != PF_OK) fail("pfu_fopen");
  std::string delivered;
  for (int i = 0; i < calls; i++) {
    const int32_t n = call[i].n;
    auto out = qev_fuzz::exact<char>(n > 0 ? (size_t)n : 1);
    out[0] = '#';
    if (call[i].gets) {
      PF_Status status = pfu_fgets(stream, n > 0 ? out.get() : nullptr, n);
      if (n <= 0) {
        if (status != PF_INVALID_ARG) fail("pfu_fgets: n <= 0 not refused");
        continue;
      }
      size_t length = strnlen(out.get(), (size_t)n);
      if (length >= (size_t)n) fail("pfu_fgets: no terminator within n");
      std::string line(out.get(), length);
      if (status == PF_OK && (line.empty() || line.back() != '\n')) fail("pfu_fgets: 1 without a newline");
      if (status == PF_NAME_TOO_LONG && (length != (size_t)n - 1 || line.find('\n') != std::string::npos))
        fail("pfu_fgets: 11 with a short or complete line");
      if (status != PF_OK && status != PF_EOF && status != PF_NAME_TOO_LONG)
        fail("pfu_fgets: status", std::to_string(status));
      if (line.find('\n') != std::string::npos && line.find('\n') != length - 1) fail("pfu_fgets: past a newline");
      delivered += line;
    } else {
      int32_t got = -1;
      PF_Status status = pfu_fread(stream, n, &got, out.get());
      if (n < 0) {
        if (status != PF_INVALID_ARG || got != 0) fail("pfu_fread: negative n not refused");
        continue;
      }
      if (got < 0 || got > n) fail("pfu_fread: count out of range");
      if (status == PF_OK ? (got == 0 && n > 0) : (status != PF_EOF || got >= n || (got > 0 && mode != PFU_TEXT)))
        fail("pfu_fread: status and count disagree", std::to_string(status) + " " + std::to_string(got));
      delivered.append(out.get(), (size_t)got);
    }
    if (expected.compare(0, delivered.size(), delivered) != 0) fail("delivered bytes differ from the file");
  }
  char rest[700];
  int32_t got = 0;
  PF_Status status = PF_OK;
  while (status == PF_OK) {
    status = pfu_fread(stream, sizeof rest, &got, rest);
    delivered.append(rest, (size_t)got);
  }
  if (delivered != expected) fail("the whole stream differs from the file");
  pfu_fclose(&stream);
  return 0;
}
