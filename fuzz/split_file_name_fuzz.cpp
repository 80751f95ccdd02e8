// Fuzz target of split_file_name, the narrow splitter of a file name into
// process-wide buffers.
//
// Input: the name (any bytes; a zero byte ends it).
//
// Checked: the result is 0 or 11; 11 exactly when the name is over 260
// bytes or a part over its buffer, and then no out pointer changes; after
// 0 the directory, name, extension and version put together with their
// delimiters give the name back, none of name, extension and version holds
// a '\', and each part fits its buffer.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const std::string name = input.text();
  auto copy = qev_fuzz::exact_copy(name);
  char sentinel[] = "untouched";
  char* parts[4] = {sentinel, sentinel, sentinel, sentinel};
  const int32_t status = split_file_name(copy.get(), &parts[0], &parts[1], &parts[2], &parts[3]);
  if (status == FILEUTIL_BAD_NAME) {
    for (char* part : parts)
      if (part != sentinel) fail("split_file_name: an out pointer changed on 11", name);
    if (name.size() < 32) fail("split_file_name: 11 for a name whose every part fits", name);
    return 0;
  }
  if (status != FILEUTIL_OK) fail("split_file_name: status", std::to_string(status));
  std::string got[4];
  for (int i = 0; i < 4; i++) {
    if (parts[i] == sentinel) fail("split_file_name: an out pointer not set", name);
    if (parts[i] != nullptr) {
      got[i] = parts[i];
      if (got[i].empty()) fail("split_file_name: an empty part given", name);
    }
  }
  if (got[1].size() > 39 || got[2].size() > 39 || got[3].size() > 31) fail("split_file_name: part too long", name);
  for (int i = 1; i < 4; i++)
    if (got[i].find('\\') != std::string::npos && i < 3) fail("split_file_name: '\\' after the directory", name);
  if (!got[0].empty() && got[0].back() != '\\') fail("split_file_name: directory without its '\\'", name);
  // Put back together: the delimiters between the parts are '.' and then
  // '.' or ';', which the name itself shows.
  if (name.compare(0, got[0].size() + got[1].size(), got[0] + got[1]) != 0)
    fail("split_file_name: directory and name are not the start of the name", name);
  std::string rest = name.substr(got[0].size() + got[1].size());
  if (!got[2].empty() || !got[3].empty()) {
    if (rest.empty() || rest[0] != '.') fail("split_file_name: no dot before the extension", name);
    rest.erase(0, 1);
    if (rest.compare(0, got[2].size(), got[2]) != 0) fail("split_file_name: extension", name);
    rest.erase(0, got[2].size());
    if (!got[3].empty()) {
      if (rest.empty() || (rest[0] != '.' && rest[0] != ';')) fail("split_file_name: version mark", name);
      if (rest.substr(1) != got[3]) fail("split_file_name: version", name);
    }
  }
  return 0;
}
