// Fuzz target of the scanf engine through its entry points: a narrow string
// (btk_vsscanf), wide text and format (btk_vswscanf) and a FILE
// (btk_vfscanf, over a temporary file).
//
// Input: an options byte (1 wide, 2 FILE), the format up to a zero byte,
// then the text. Every one of the 2048 argument positions points to one of
// eight writable blocks, each large enough for whatever a conversion may
// store from this text (a string or scan set of the whole text as 16-bit
// units and a terminator, a 64-bit number), and no larger, so that a store
// past what the text allows reaches ASan's red zone.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "basictk/baselib/srcrtl/btkscanf.h"
#include "fuzz/fuzz_support.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::exact_copy;
using qev_fuzz::Input;
using qev_fuzz::SlotArgs;

enum { kSlots = BTK_SCAN_MAX_POSITION, kBlocks = 8 };
enum { kWide = 1, kFile = 2 };

// The temporary file of the FILE entry, kept for the process.
FILE* scratch_file() {
  static FILE* file = tmpfile();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t options = in.byte();
  const std::string format_bytes = in.text();
  const std::string text_bytes = in.rest();

  // The wide entry narrows its text: at most 3 bytes a unit in UTF-8, and
  // never fewer than 512 bytes of buffer.
  size_t most = text_bytes.size() * 3 + 512;
  size_t block_size = (most + 1) * 2 + 8;
  std::unique_ptr<char[]> blocks[kBlocks];
  SlotArgs args(kSlots);
  for (size_t b = 0; b < kBlocks; b++) {
    blocks[b] = exact<char>(block_size);
    memset(blocks[b].get(), 0, block_size);
  }
  for (size_t i = 0; i < kSlots; i++) args[i] = (uint64_t)(uintptr_t)blocks[i % kBlocks].get();

  va_list va;
  args.start(va);
  if (options & kWide) {
    std::unique_ptr<char16_t[]> format = exact_copy(qev_fuzz::units_of(format_bytes));
    std::unique_ptr<char16_t[]> text = exact_copy(qev_fuzz::units_of(text_bytes));
    btk_vswscanf(text.get(), format.get(), va);
  } else if (options & kFile) {
    FILE* file = scratch_file();
    if (file == nullptr) return 0;
    std::unique_ptr<char[]> format = exact_copy(format_bytes);
    rewind(file);
    if (ftruncate(fileno(file), 0) != 0) return 0;
    fwrite(text_bytes.data(), 1, text_bytes.size(), file);
    fflush(file);
    rewind(file);
    btk_vfscanf(file, format.get(), va);
    clearerr(file);
  } else {
    std::unique_ptr<char[]> format = exact_copy(format_bytes);
    std::unique_ptr<char[]> text = exact_copy(text_bytes);
    btk_vsscanf(text.get(), format.get(), va);
  }
  return 0;
}
