// Fuzz target of des_encode_text, the DES-based text encoder.
//
// Input: the text (any bytes; a zero byte ends it).
//
// Checked: the text (an exact heap copy) is read no further than its NUL
// and the output (exactly 16 * ceil(n/8) + 1 bytes) written no further than
// its end; the result points at the terminator; every other character is a
// lower-case hex digit; a text cut after a whole number of blocks encodes as
// the encodings of its two pieces put together.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/cipher.h"

using qev_fuzz::fail;

namespace {

std::string encode(const std::string& text) {
  auto copy = qev_fuzz::exact_copy(text);
  const size_t size = 16 * ((text.size() + 7) / 8) + 1;
  auto output = qev_fuzz::exact<char>(size);
  char* end = des_encode_text(copy.get(), output.get());
  if (end != output.get() + size - 1) fail("des_encode_text: result is not the terminator's address", text);
  if (*end != '\0') fail("des_encode_text: no terminator", text);
  if (strspn(output.get(), "0123456789abcdef") != size - 1) fail("des_encode_text: not lower-case hex", text);
  return std::string(output.get(), size - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const size_t cut_blocks = input.byte();
  const std::string text = input.text();
  const std::string whole = encode(text);
  const size_t cut = std::min(8 * cut_blocks, text.size() / 8 * 8);
  if (whole != encode(text.substr(0, cut)) + encode(text.substr(cut)))
    fail("des_encode_text: blocks do not encode on their own", text);
  return 0;
}
