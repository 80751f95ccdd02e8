// Fuzz target of split_path_w, the wide splitter of a path into host,
// device, directory, name, extension and version.
//
// Input: one byte choosing which outs are given (bit per out), then the
// path as 16-bit units (fuzz_support's units_of).
//
// Checked: nothing is written past the 264 units of an out; a path over
// 263 units gives empty parts; otherwise name and extension hold no '\' or
// '/', the directory (when not empty) ends in one, and with every out given
// the version and the name and extension agree with split_version_w of the
// file part.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t given = input.byte();
  std::u16string path = qev_fuzz::units_of(input.rest());
  path = path.substr(0, path.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(path);
  std::unique_ptr<char16_t[]> outs[5];
  for (int i = 0; i < 5; i++) {
    outs[i] = qev_fuzz::exact<char16_t>(FILEUTIL_PATH_UNITS);
    outs[i][0] = u'#';
    outs[i][1] = 0;
  }
  int32_t version = -7;
  auto out = [&](int i) { return (given >> i) & 1 ? outs[i].get() : nullptr; };
  split_path_w(copy.get(), out(0), out(1), out(2), out(3), out(4), (given >> 5) & 1 ? &version : nullptr);
  std::u16string part[5];
  for (int i = 0; i < 5; i++)
    if (out(i) != nullptr) part[i] = outs[i].get();
  if (path.size() >= FILEUTIL_PATH_UNITS) {
    for (int i = 0; i < 5; i++)
      if (out(i) != nullptr && !part[i].empty()) fail("split_path_w: a part of a path over 263 units");
    return 0;
  }
  for (int i = 3; i < 5; i++)
    if (part[i].find_first_of(u"\\/") != std::u16string::npos && out(2) != nullptr)
      fail("split_path_w: a delimiter in the name or extension");
  if (out(2) != nullptr && !part[2].empty() && part[2].back() != u'\\' && part[2].back() != u'/')
    fail("split_path_w: a directory without its delimiter");
  if ((given & 0x3F) == 0x3F) {
    // The file part is what follows the directory, at the end of the path.
    if (path.size() < part[2].size()) fail("split_path_w: directory longer than the path");
    const size_t last = path.find_last_of(u"\\/");
    const std::u16string tail = part[2].empty() ? std::u16string() : path.substr(last + 1);
    if (!part[2].empty()) {
      int32_t v = 0;
      auto base = qev_fuzz::exact<char16_t>(tail.size() + 1);
      auto tail_copy = qev_fuzz::exact_copy(tail);
      split_version_w(tail_copy.get(), &v, base.get());
      if (v != version) fail("split_path_w: version");
      const std::u16string whole = part[4].empty() ? part[3] : part[3] + u"." + part[4];
      if (whole != std::u16string(base.get()) && !(part[4].empty() && whole + u"." == std::u16string(base.get())))
        fail("split_path_w: name and extension are not the file part");
    }
  }
  return 0;
}
