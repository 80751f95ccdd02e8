// The conversions that allocate their result, with each of their
// allocations made to fail in turn: a run gives the whole text or the
// out-of-memory status, and leaves no block behind.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_status.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"

namespace {

// Long enough to fill several chunks of the conversions' output pool.
std::u16string WideText() {
  std::u16string text;
  // Each round adds characters of one, two, three and four UTF-8 bytes, the last a surrogate pair
  // in UTF-16: 5 units a round, 3500 in all.
  for (int i = 0; i < 700; i++) text += u"a\u00e9\u4e2d\U0001F600";
  return text;
}

// The same characters as WideText, 10 bytes a round and 7000 in all. Each text is the expected
// result of converting the other, so the two must change together.
std::string Utf8Text() {
  std::string text;
  for (int i = 0; i < 700; i++) text += "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
  return text;
}

// 1 for E_OK with the expected text, 0 for E_NO_MEMORY, -1 otherwise.
template <class Char>
int64_t ConvertStatus(int32_t status, const Char* text, int32_t length, const std::basic_string<Char>& expected) {
  // Tested before the text is looked at, so an out-of-memory run counts as 0 whatever the output
  // pointer holds.
  if (status == E_NO_MEMORY) return 0;
  if (status != E_OK || text == nullptr) return -1;
  // Built from the reported length, not up to the terminator, so a wrong length fails too.
  return std::basic_string<Char>(text, (size_t)length) == expected ? 1 : -1;
}

class ConversionAllocFailure : public ::testing::Test {
 protected:
  void SetUp() override { alloc_fault_install(); }
  void TearDown() override { alloc_fault_remove(); }
};

TEST_F(ConversionAllocFailure, WholeStrings) {
  const std::u16string wide = WideText();
  const std::string utf8 = Utf8Text();
  char* narrow_out = nullptr;
  char16_t* wide_out = nullptr;
  int32_t length = 0;
  // Shared by all rows, though a run sets just one of the pointers. Resetting them keeps a block
  // from being freed twice and a later run from seeing an old result.
  auto free_both = [&] {
    memmgr_free(narrow_out);
    memmgr_free(wide_out);
    narrow_out = nullptr;
    wide_out = nullptr;
  };
  const qev_test::AllocFailRow rows[] = {
      {"btk_wcs_to_mbs_alloc",
       {[&]() -> int64_t {
          const int32_t status = btk_wcs_to_mbs_alloc(&narrow_out, &length, wide.c_str(), 0x7FFFFFFF);
          return ConvertStatus(status, narrow_out, length, utf8);
        },
        qev_test::ZeroIsFailure, free_both}},
      {"btk_mbs_to_wcs_alloc",
       {[&]() -> int64_t {
          const int32_t status = btk_mbs_to_wcs_alloc(&wide_out, &length, utf8.c_str(), 0x7FFFFFFF);
          return ConvertStatus(status, wide_out, length, wide);
        },
        qev_test::ZeroIsFailure, free_both}},
      {"btk_cp_wcs_to_mbs_alloc",
       {[&]() -> int64_t {
          const std::u16string latin(3000, u'\u00e9');
          const int32_t status = btk_cp_wcs_to_mbs_alloc(&narrow_out, &length, latin.c_str(), 0x7FFFFFFF);
          if (status == E_NO_MEMORY) return 0;
          // No expected bytes are compared here; a non-empty result is enough.
          return status == E_OK && narrow_out != nullptr && length > 0 ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_both}},
      // errno tells the failure: ENOMEM (12) with an empty string or none.
      {"btk_wstr_dup_utf8",
       {[&]() -> int64_t {
          // Successful calls do not clear errno, so an ENOMEM left from an earlier run would be
          // taken for this one's.
          errno = 0;
          narrow_out = btk_wstr_dup_utf8(wide.c_str());
          // A partly converted text together with ENOMEM is an error, hence -1.
          if (errno == 12) return narrow_out == nullptr || narrow_out[0] == '\0' ? 0 : -1;
          return errno == 0 && narrow_out != nullptr && utf8 == narrow_out ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_both}},
      {"btk_str_dup_wide",
       {[&]() -> int64_t {
          errno = 0;
          wide_out = btk_str_dup_wide(utf8.c_str());
          if (errno == 12) return wide_out == nullptr || wide_out[0] == u'\0' ? 0 : -1;
          // The null test has to come before the comparison, which reads wide_out up to its
          // terminator.
          return errno == 0 && wide_out != nullptr && wide == wide_out ? 1 : -1;
        },
        qev_test::ZeroIsFailure, free_both}},
  };
  // EXPECT_TRUE lets the remaining rows run after one fails, and the name tells which it was.
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

}  // namespace
