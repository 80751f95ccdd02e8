// Fuzz target of the search text of a directory listing:
// pfafs_listing_search_text, over directory names and patterns.
//
// Input: a flag byte (odd: a pattern is given), the directory up to the
// next zero byte, then the pattern up to the next. The output is an exact
// 260-byte block.
//
// Checked against a reading written here: the directory, a '\' when it is
// empty or does not end in '/' or '\', then the pattern and "*" or, without
// a pattern, "*.*"; a text that would reach 260 characters gives 0 and an
// empty output.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const bool with_pattern = (in.byte() & 1) != 0;
  const std::string dir = in.text();
  const std::string pattern = in.text();
  auto dir_copy = qev_fuzz::exact_copy(dir);
  auto pattern_copy = qev_fuzz::exact_copy(pattern);
  auto out = qev_fuzz::exact<char>(PFA_NAME_SIZE);
  const int32_t fits =
      pfafs_listing_search_text(dir_copy.get(), with_pattern ? pattern_copy.get() : nullptr, out.get());
  std::string want = dir;
  if (want.empty() || (want.back() != '/' && want.back() != '\\')) want += '\\';
  want += with_pattern ? pattern + "*" : "*.*";
  if (want.size() >= PFA_NAME_SIZE) {
    if (fits != 0 || out[0] != '\0') fail("pfafs_listing_search_text: too long", want);
    return 0;
  }
  if (fits != 1 || want != out.get()) fail("pfafs_listing_search_text: text", want);
  return 0;
}
