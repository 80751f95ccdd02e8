// Fuzz target of build_full_name, the composer of a full narrow file name.
//
// Input: one byte choosing which of host, drive, directory, name and
// extension are null (bit per argument), the version as a 32-bit number,
// then the five texts, each ending at a zero byte.
//
// Checked: nothing is written past the 260 bytes of out; the result is 0,
// 1, 3 or 11; after 0 the name is under 260 bytes and ends with the name,
// ".extension" when there is one and ".version" when it is above 0; after
// any other result out is empty.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t nulls = input.byte();
  const int32_t version = static_cast<int32_t>(input.u32());
  std::string text[5];
  std::unique_ptr<char[]> copies[5];
  const char* args[5];
  for (int i = 0; i < 5; i++) {
    text[i] = input.text();
    copies[i] = qev_fuzz::exact_copy(text[i]);
    args[i] = (nulls >> i) & 1 ? nullptr : copies[i].get();
  }
  auto out = qev_fuzz::exact<char>(FILEUTIL_NAME_MAX);
  const int32_t status = build_full_name(args[0], args[1], args[2], args[3], args[4], version, out.get());
  const std::string got(out.get());
  if (status != FILEUTIL_OK) {
    if (status != FILEUTIL_TOO_LONG && status != FILEUTIL_BAD_NAME) fail("build_full_name: status");
    if (!got.empty()) fail("build_full_name: out not empty after a failure");
    return 0;
  }
  if (got.size() >= FILEUTIL_NAME_MAX) fail("build_full_name: 260 bytes or more");
  std::string end = args[3] != nullptr ? text[3] : "";
  if (args[4] != nullptr && !text[4].empty()) end += "." + text[4];
  if (version > 0) end += "." + std::to_string(version);
  if (got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end) != 0)
    fail("build_full_name: does not end with name, extension and version", got);
  if (build_full_name(args[0], args[1], args[2], args[3], args[4], version, nullptr) != FILEUTIL_NO_OUTPUT)
    fail("build_full_name: null out");
  return 0;
}
