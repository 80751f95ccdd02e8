// Fuzz target of the splits of versioned names: split_dir_name_ext_w,
// strip_version_w, strip_extension_w and strip_version_number.
//
// Input: the name as 16-bit units (fuzz_support's units_of) up to the
// first zero unit; its low bytes are also the narrow name.
//
// Checked: directory, name and extension put together give the path back;
// the strips give a prefix of the name that keeps its directory; every
// output is exactly as large as the name, so AddressSanitizer sees any
// write past it.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  std::u16string name = qev_fuzz::units_of(input.rest());
  name = name.substr(0, name.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(name);
  auto d = qev_fuzz::exact<char16_t>(name.size() + 1);
  auto n = qev_fuzz::exact<char16_t>(name.size() + 1);
  auto e = qev_fuzz::exact<char16_t>(name.size() + 1);
  split_dir_name_ext_w(copy.get(), d.get(), n.get(), e.get());
  if (std::u16string(d.get()) + n.get() + e.get() != name) fail("split_dir_name_ext_w: parts");
  const size_t delim = name.rfind(u'\\');
  const size_t keep = delim == std::u16string::npos ? 0 : delim + 1;
  for (int which = 0; which < 2; which++) {
    auto out = qev_fuzz::exact<char16_t>(name.size() + 1);
    if (which == 0)
      strip_version_w(copy.get(), out.get());
    else
      strip_extension_w(copy.get(), out.get());
    const std::u16string got(out.get());
    if (got.size() < keep || name.compare(0, got.size(), got) != 0) fail("strip: not a prefix keeping the directory");
  }
  std::string narrow;
  for (char16_t c : name) narrow += static_cast<char>(c & 0xFF ? c & 0xFF : '?');
  auto ncopy = qev_fuzz::exact_copy(narrow);
  auto nout = qev_fuzz::exact<char>(narrow.size() + 1);
  const int32_t number = strip_version_number(ncopy.get(), nout.get());
  if (number < 0 || narrow.compare(0, strlen(nout.get()), nout.get()) != 0) fail("strip_version_number");
  return 0;
}
