// Formatting into memory the formatter allocates, with each of its
// allocations made to fail in turn: a run gives the whole text or no text,
// never a text with a piece missing or without its NUL, and leaves no block
// behind.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/toolkit_allocs.h"
#include "tests/support/alloc_fail.h"

namespace {

// 1 for the expected text, 0 for no text, -1 for any other text.
int64_t TextStatus(const char* text, const std::string& expected) {
  if (text == nullptr) return 0;
  return expected == text ? 1 : -1;
}

int32_t StreamToCell(char** cell, const char* format, ...) {
  va_list va;
  va_start(va, format);
  btk_scan_source record = {cell, nullptr, nullptr, nullptr};
  const int32_t n = btk_printf_stream_low(&record, &btk_growstr_ops, format, va);
  va_end(va);
  return n;
}

char* RingText(const char* format, ...) {
  va_list va;
  va_start(va, format);
  char* text = btk_vsprintf_ring(nullptr, -1, format, va);
  va_end(va);
  return text;
}

// Many pieces, long enough for the text's buffer to grow several times.
constexpr const char* kFormat = "%s|%d|%0400d|%s|%-300s|%x";
const std::string kText = "head|42|" + std::string(399, '0') + "7|middle|" + "tail" + std::string(296, ' ') + "|ff";

class FormatterAllocFailure : public ::testing::Test {
 protected:
  void SetUp() override { alloc_fault_install(); }
  void TearDown() override { alloc_fault_remove(); }
};

TEST_F(FormatterAllocFailure, TextsInAllocatedMemory) {
  char* cell = nullptr;
  const std::u16string wide_format = u"%s and %d " + std::u16string(200, u'\u00e9');
  const qev_test::AllocFailRow rows[] = {
      {"btk_printf_stream_low into a growable string",
       {[&]() -> int64_t {
          StreamToCell(&cell, kFormat, "head", 42, 7, "middle", "tail", 255);
          return TextStatus(cell, kText);
        },
        qev_test::ZeroIsFailure, [&] { xar_free(&cell); }, true}},
      // The ring is given back after each run, so that every run makes the
      // thread's ring, its record and its buffer again.
      {"btk_vsprintf_ring from a thread without a ring",
       {[&]() -> int64_t { return TextStatus(RingText(kFormat, "head", 42, 7, "middle", "tail", 255), kText); },
        qev_test::ZeroIsFailure, btk_printf_ring_release, true}},
      {"btk_wide_format_to_narrow",
       {[&]() -> int64_t {
          const char* narrow = btk_wide_format_to_narrow(wide_format.c_str());
          return narrow == nullptr ? 0 : strncmp(narrow, "%s and %d \xc3\xa9", 12) == 0 ? 1 : -1;
        },
        qev_test::ZeroIsFailure, [] { memmgr_freemem_and_null(reinterpret_cast<void**>(&btk_vfwprintf_buffer)); }}},
  };
  for (const qev_test::AllocFailRow& row : rows)
    EXPECT_TRUE(qev_test::AllocFailLoop(kToolkitAllocs, row.c)) << row.name;
}

}  // namespace
