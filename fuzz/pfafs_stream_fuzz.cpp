// Fuzz target of the Windows location's byte streams over a file the input
// makes: block reads, line reads and positions, on a C stream or on a
// descriptor, against a model of the file.
//
// Input: one byte for the form (bit 0: descriptor) and the count of calls
// (the other bits), then per call a byte choosing the method and a 16-bit
// size or position, then the file's bytes.
//
// Checked: each read delivers exactly the file's next bytes, never more
// than asked, into an exact heap buffer; a line read delivers at most
// size - 1 bytes and stops after the first newline, leaving the position
// right after what it delivered (a descriptor gives back the bytes it read
// beyond the line); the end of the data answers 5 with nothing; taking
// the position gives the model's; setting it moves there.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/crt/crt_io.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t setup = input.byte();
  const bool descriptor = (setup & 1) != 0;
  const int calls = (setup >> 1) % 48;
  struct Call {
    uint8_t op;
    uint16_t value;
  } call[48];
  for (int i = 0; i < calls; i++) {
    call[i].op = input.byte() % 4;
    call[i].value = input.u16();
  }
  const std::string bytes = input.rest();
  const std::string& path = qev_fuzz::input_file("qev_fuzz_pfafs_stream", bytes);

  pfa* h = pfa_new_from_name(path.c_str());
  if (h == nullptr) fail("no handle");
  const int32_t opened = descriptor ? pfa_open(h, 0, _O_RDONLY | _O_BINARY, 0) : pfa_fopen(h, 0, "rb");
  if (opened != 0) fail("open", std::to_string(opened));
  const int32_t length = static_cast<int32_t>(bytes.size());
  int32_t at = 0;
  for (int i = 0; i < calls; i++) {
    const int32_t n = call[i].value % 300;
    if (call[i].op == 0 || call[i].op == 1) {
      const bool line = call[i].op == 1;
      // A line read has room for at least one byte and its terminator.
      const int32_t asked = line ? n + 2 : n;
      // Exactly the bytes asked (one for a read of none, which must give none).
      std::vector<char> buf(static_cast<size_t>(asked > 0 ? asked : 1));
      int32_t count = -1;
      const int32_t status = pfaloc_call_FLPPI(h, line ? PfaFgets : PfaReadFile, buf.data(), &count, asked);
      if (at >= length || asked == 0) {
        if (status != 5 || count != 0) fail("end of data", std::to_string(status) + " " + std::to_string(count));
        continue;
      }
      std::string expected = bytes.substr(static_cast<size_t>(at), static_cast<size_t>(line ? asked - 1 : asked));
      if (line && expected.find('\n') != std::string::npos) expected.resize(expected.find('\n') + 1);
      if (status != 0) fail("read status", std::to_string(status));
      if (count < 0 || count > static_cast<int32_t>(expected.size())) fail("count", std::to_string(count));
      if (std::string(buf.data(), static_cast<size_t>(count)) != expected.substr(0, static_cast<size_t>(count)))
        fail(line ? "line bytes" : "block bytes", "at " + std::to_string(at));
      // A C stream's line read counts up to a NUL only; the stream still
      // moves past the whole line.
      const bool counted_short = line && !descriptor && expected.find('\0') != std::string::npos;
      if (!counted_short && count != static_cast<int32_t>(expected.size()))
        fail("short count", std::to_string(count) + " at " + std::to_string(at));
      at += static_cast<int32_t>(expected.size());
    } else if (call[i].op == 2) {
      int32_t position = -1;
      if (pfaloc_call_FLP(h, PfaGetFilePosition, &position) != 0 || position != at)
        fail("position", std::to_string(position) + " != " + std::to_string(at));
    } else {
      int32_t to = length > 0 ? n % (length + 1) : 0;
      if (pfaloc_call_FLP(h, PfaSetFilePosition, &to) != 0) fail("set position");
      at = to;
    }
  }
  pfa_dispose(&h);
  return 0;
}
