// Fuzz target of date formatting by pattern with fuzz-made patterns, sizes
// and values.
//
// Input: the buffer size (2 bytes, signed, so negative and zero sizes
// come), the time flag (1 byte), year, month, day, hours, minutes and
// seconds (4 bytes each, any int32), then the pattern as 16-bit units (each
// byte its own unit, a byte from 0xF8 taking the next two as one unit).
//
// Checked: the output goes into a heap buffer of exactly the size, so
// ASan sees a write past it; the result is 1; with a size of 1 or more the
// text ends within the size, and it is the head of the text made into a
// large buffer (cutting only shortens).
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/time/ptime.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const int32_t buffer_size = static_cast<int16_t>(in.u16()) % 600;
  const int32_t with_time = in.byte() & 1;
  int32_t v[6];
  for (int32_t& x : v) x = static_cast<int32_t>(in.u32());
  const std::u16string pattern = qev_fuzz::units_of(in.rest());
  auto pattern_copy = qev_fuzz::exact_copy(pattern);
  auto out = qev_fuzz::exact<char16_t>(buffer_size > 0 ? static_cast<size_t>(buffer_size) : 0);
  out[0] = 0x1234;
  if (ptime_format_date_time(pattern_copy.get(), v[0], v[1], v[2], with_time, v[3], v[4], v[5], out.get(),
                             buffer_size) != 1)
    fail("result is not 1");
  if (buffer_size < 1) {
    if (out[0] != 0x1234) fail("a buffer of no size was written");
    return 0;
  }
  std::u16string small;
  for (int32_t i = 0;; ++i) {
    if (i >= buffer_size) fail("text not terminated within the size");
    if (out[i] == 0) break;
    small.push_back(out[i]);
  }
  const int32_t large_size = 4096;
  auto large = qev_fuzz::exact<char16_t>(large_size);
  ptime_format_date_time(pattern_copy.get(), v[0], v[1], v[2], with_time, v[3], v[4], v[5], large.get(), large_size);
  const std::u16string whole(large.get());
  if (whole.compare(0, small.size(), small) != 0 ||
      (small.size() < whole.size() && small.size() != static_cast<size_t>(buffer_size - 1)))
    fail("the cut text is not the head of the whole text");
  return 0;
}
