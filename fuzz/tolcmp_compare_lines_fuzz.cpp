// Fuzz target of tolcmp_compare_lines, the line compare of the tolerance
// compares (without reports, so no file is written).
//
// Input: a flags byte (bit 0 blank check, bit 1 mixed numbers, bits 2-4 the
// absolute and bits 5-7 the relative tolerance from a table), then the
// first line up to a zero byte and the second line (up to its first zero).
//
// Checked: nothing is read past either line (exact copies); the result is
// 0 or 1; every line agrees with itself; continuation marks agree with
// anything.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/files/tolcmp.h"

using qev_fuzz::fail;

namespace {

const double kTolerances[8] = {0, 1e-12, 1e-6, 1e-3, 0.5, 1.0, 2.5, 1e300};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t flags = input.byte();
  const int32_t blank = flags & 1, mixed = flags >> 1 & 1;
  const double abs_tol = kTolerances[flags >> 2 & 7], rel_tol = kTolerances[flags >> 5 & 7];
  const std::string line1 = input.text();
  const std::string line2 = input.text();
  auto a = qev_fuzz::exact_copy(line1);
  auto b = qev_fuzz::exact_copy(line2);
  const int32_t result = tolcmp_compare_lines(a.get(), b.get(), 1, blank, mixed, abs_tol, rel_tol, 0, "1", "2");
  if (result != 0 && result != 1) fail("tolcmp_compare_lines: result");
  if (tolcmp_compare_lines(a.get(), a.get(), 1, blank, mixed, abs_tol, rel_tol, 0, "1", "1") != 0)
    fail("tolcmp_compare_lines: a line differs from itself", line1);
  if ((tolcmp_is_continuation(a.get()) || tolcmp_is_continuation(b.get())) && result != 0)
    fail("tolcmp_compare_lines: a continuation mark differs");
  return 0;
}
