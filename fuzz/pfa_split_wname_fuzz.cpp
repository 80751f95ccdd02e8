// Fuzz target of pfa_split_wname: any wide name split into location text
// and type, base name, extension and version, each text into an exact
// heap block of 260 units.
//
// Input: the name's units (see qev_fuzz::units_of), cut at the first zero.
//
// Checked besides memory safety: a refused name (status other than 0)
// writes nothing; an accepted one gives terminated texts, and the same
// split twice.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/pfa_version.h"

using qev_fuzz::fail;

namespace {

struct Split {
  int32_t status = -1;
  std::u16string location, base, ext;
  int32_t type = -7, version = -7;
};

std::u16string text_of(const char16_t* buffer) {
  size_t n = 0;
  while (n < PFA_NAME_SIZE && buffer[n] != 0) ++n;
  if (n == PFA_NAME_SIZE) fail("pfa_split_wname: an output without its terminator");
  return std::u16string(buffer, n);
}

Split split(const std::u16string& name) {
  auto copy = qev_fuzz::exact_copy(name);
  auto location = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE), base = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE);
  auto ext = qev_fuzz::exact<char16_t>(PFA_NAME_SIZE);
  location[0] = base[0] = ext[0] = u'#';
  location[1] = base[1] = ext[1] = 0;
  Split s;
  s.status = pfa_split_wname(copy.get(), location.get(), &s.type, base.get(), ext.get(), &s.version);
  s.location = text_of(location.get());
  s.base = text_of(base.get());
  s.ext = text_of(ext.get());
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string name = qev_fuzz::units_of(std::string(reinterpret_cast<const char*>(data), size));
  name = name.substr(0, name.find(u'\0'));
  const Split first = split(name);
  if (first.status != PFA_E_NO_ERROR) {
    if (first.location != u"#" || first.base != u"#" || first.ext != u"#" || first.type != -7 || first.version != -7)
      fail("pfa_split_wname: a refused name wrote an output");
    return 0;
  }
  const Split second = split(name);
  if (second.status != first.status || second.location != first.location || second.base != first.base ||
      second.ext != first.ext || second.type != first.type || second.version != first.version)
    fail("pfa_split_wname: two splits of one name differ");
  return 0;
}
