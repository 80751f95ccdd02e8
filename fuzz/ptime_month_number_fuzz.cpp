// Fuzz target of month numbers from fuzz-made names.
//
// Input: the whole input is the name (cut at its first zero byte), handed
// over as an exact heap copy so ASan sees a read past its terminator.
//
// Checked: the number is 0-12; the name is upper-cased in place and nothing
// else of it changes; a name that begins with one of the twelve
// abbreviations, in any case, gives that month.
#include <ctype.h>
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/time/ptime.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const std::string name = in.text();
  auto copy = qev_fuzz::exact_copy(name);
  const int32_t number = ptime_month_number(copy.get());
  if (number < 0 || number > 12) fail("number outside 0-12", name);
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper != copy.get()) fail("name not upper-cased in place", name);
  for (int32_t month = 1; month <= 12; ++month)
    if (upper.compare(0, 3, ptime_month_abbrev(month)) == 0 && number != month) fail("abbreviation misread", name);
  return 0;
}
