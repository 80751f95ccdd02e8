// Fuzz target of mru_short_label, the shortener of paths for lists of
// recent files.
//
// Input: the width as a signed 16-bit number, then the path as 16-bit
// units (fuzz_support's units_of).
//
// Checked: nothing is read or written outside the path and the 264 units
// of out; invalid input (width of 0 or less, a path over 263 units) gives 0
// and leaves out alone; a path that fits comes back unchanged with 0; one
// that does not gives 1 and a label of at most width characters that ends
// in "..." or in the path's own last characters.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/fileutil.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const int32_t width = static_cast<int16_t>(input.u16());
  std::u16string path = qev_fuzz::units_of(input.rest());
  path = path.substr(0, path.find(u'\0'));
  auto copy = qev_fuzz::exact_copy(path);
  auto out = qev_fuzz::exact<char16_t>(FILEUTIL_PATH_UNITS);
  out[0] = u'#';
  out[1] = 0;
  const int32_t result = mru_short_label(copy.get(), out.get(), width);
  const std::u16string label(out.get());
  if (width <= 0 || path.size() >= FILEUTIL_PATH_UNITS) {
    if (result != 0 || label != u"#") fail("mru_short_label: invalid input not refused");
    return 0;
  }
  if (path.size() <= static_cast<size_t>(width)) {
    if (result != 0 || label != path) fail("mru_short_label: a path that fits changed");
    return 0;
  }
  if (result != 1) fail("mru_short_label: not shortened");
  if (label.size() > static_cast<size_t>(width)) fail("mru_short_label: label over width");
  const bool dotted = label.size() >= 3 ? label.compare(label.size() - 3, 3, u"...") == 0
                                        : label.find_first_not_of(u'.') == std::u16string::npos;
  const bool path_end = !label.empty() && path.size() >= label.size() &&
                        path.compare(path.size() - 1, 1, label, label.size() - 1, 1) == 0;
  if (!dotted && !path_end) fail("mru_short_label: label ends in neither dots nor the path's end");
  // The same buffer for path and out.
  auto in_place = qev_fuzz::exact<char16_t>(FILEUTIL_PATH_UNITS);
  for (size_t i = 0; i <= path.size(); i++) in_place[i] = i < path.size() ? path[i] : 0;
  mru_short_label(in_place.get(), in_place.get(), width);
  return 0;
}
