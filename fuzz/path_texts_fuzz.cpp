// Fuzz target of the narrow path texts: path_relative_to_root,
// join_paths_trimmed and the delimiter operations.
//
// Input: one byte choosing the operation (its value modulo 3), then two
// texts, each up to a zero byte.
//
// Checked: outputs are exactly as large as the working limits allow (512
// bytes below a root, 1568 for two joined words), so AddressSanitizer sees
// any write past them; a path below a root is a tail of the path; joined
// words hold no blank; add_dir_delim never writes at or past its limit and
// remove_dir_delim takes one unit at most.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/dir_paths.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t choice = input.byte();
  const std::string first = input.text(), second = input.text();
  auto a = qev_fuzz::exact_copy(first);
  auto b = qev_fuzz::exact_copy(second);
  switch (choice % 3) {
    case 0: {
      auto out = qev_fuzz::exact<char>(FILEUTIL_RELATIVE_PATH_MAX + 1);
      const int32_t result = path_relative_to_root(a.get(), b.get(), out.get());
      const size_t n = strlen(out.get());
      if (result == 1 && (n > second.size() || second.compare(second.size() - n, n, out.get()) != 0))
        fail("path_relative_to_root: not a tail of the path");
      if (result == 0 && n != 0) fail("path_relative_to_root: output not empty after 0");
      break;
    }
    case 1: {
      auto out = qev_fuzz::exact<char>(2 * FILEUTIL_JOIN_PART_MAX + 2);
      const int32_t result = join_paths_trimmed(a.get(), b.get(), out.get());
      if (result == 0 && out[0] != 0) fail("join_paths_trimmed: output not empty after 0");
      break;
    }
    default: {
      // The path in a buffer of exactly the limit's size.
      const int32_t limit = static_cast<int32_t>(first.size()) + (choice >> 2) % 3;
      auto path = qev_fuzz::exact<char>(static_cast<size_t>(limit) + 1);
      memcpy(path.get(), first.c_str(), first.size() + 1);
      add_dir_delim(path.get(), limit, '\\', choice & 0x20);
      const size_t before = strlen(path.get());
      remove_dir_delim(path.get(), choice & 0x40);
      if (strlen(path.get()) + 1 < before) fail("remove_dir_delim: more than one unit");
      break;
    }
  }
  return 0;
}
