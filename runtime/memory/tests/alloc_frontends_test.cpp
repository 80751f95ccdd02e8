// The allocation front ends: the memory-manager family with the C library's
// interface, the replaceable base-library trio, the process heap and the
// environment lookup.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;

// Pins down the edge cases of four allocation layers through results, block sizes and console
// text: size zero, null pointers, sizes past 32 bits and the first call ever made. The start-up
// test works on process-wide hooks, which it sets back by hand before each pass, and the
// environment test on a variable of the process, which it removes again.
TEST(MemmgrMalloc, SizeZeroKeepsABlockUnlikeGetmem) {
  // Departure from malloc(0)/realloc(p, 0): always a live 8-byte block.
  unsigned char* p = static_cast<unsigned char*>(memmgr_malloc(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memmgr_block_size(p), 8);
  // The block is also expected to be zero-filled, which C's malloc does not promise.
  for (int i = 0; i < 8; i++) EXPECT_EQ(p[i], 0);
  memmgr_free(p);
  p = static_cast<unsigned char*>(memmgr_malloc(100));
  // Byte 99 is the last one of the old block, so it shows that growing to 300 carries over the
  // full length.
  p[99] = 9;
  p = static_cast<unsigned char*>(memmgr_realloc(p, 300));
  EXPECT_EQ(p[99], 9);
  p = static_cast<unsigned char*>(memmgr_realloc(p, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memmgr_block_size(p), 8);
  memmgr_free(p);
  memmgr_free(nullptr);
  // A null old block makes this a plain allocation, and 5 bytes are rounded up to 8.
  p = static_cast<unsigned char*>(memmgr_realloc(nullptr, 5));
  EXPECT_EQ(memmgr_block_size(p), 8);
  memmgr_free(p);
}

TEST(MemmgrMalloc, SizesBeyond32BitsAreNotCutShort) {
  // 2^32 + 8 would be cut to an 8-byte block.
  ConsoleCapture console;
  EXPECT_EQ(memmgr_malloc(((size_t)1 << 32) + 8), nullptr);
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  void* p = memmgr_malloc(16);
  EXPECT_EQ(memmgr_realloc(p, ((size_t)1 << 32) + 8), nullptr);
  EXPECT_EQ(memmgr_block_size(p), 16);  // the old block stays
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  memmgr_free(p);
}

TEST(BtkMalloc, FirstCallsRunTheBaseLibraryStartUp) {
  btk_init_hook_fn saved_init = baselib_start_hook;
  for (std::string which : {"free", "malloc", "realloc"}) {
    SCOPED_TRACE(which);
    // As before the start-up has run.
    baselib_start_hook = baselib_start;
    // All three are reset on each pass, because the pass before left them on the C runtime.
    // Whichever function is called first must switch all three.
    btk_malloc_hook = btk_malloc_first;
    btk_free_hook = btk_free_first;
    btk_realloc_hook = btk_realloc_first;
    if (which == "free") {
      btk_free(nullptr);
    } else if (which == "malloc") {
      free(btk_malloc(24));
    } else {
      void* p = btk_realloc(nullptr, 24);
      EXPECT_NE(p, nullptr);
      free(p);
    }
    EXPECT_NE(baselib_start_hook, baselib_start);
    EXPECT_EQ(btk_malloc_hook, malloc);
    EXPECT_EQ(btk_free_hook, free);
    EXPECT_EQ(btk_realloc_hook, realloc);
  }
  // Only the start hook is put back; the other three stay on the C runtime for the calls below.
  baselib_start_hook = saved_init;
  // From then on C-runtime memory without a header, as with malloc itself.
  char* p = static_cast<char*>(btk_malloc(10));
  p = static_cast<char*>(btk_realloc(p, 1000));
  btk_free(p);
}

TEST(BtkHeap, ZeroSizeAndNull) {
  void* p = btk_heap_alloc(0);
  EXPECT_NE(p, nullptr);
  btk_heap_free(p);
  char* q = static_cast<char*>(btk_heap_alloc(64));
  ASSERT_NE(q, nullptr);
  q[63] = 1;
  btk_heap_free(q);
  btk_heap_free(nullptr);
}

TEST(BtkGetEnvVar, SetAndUnset) {
  char sentinel[] = "untouched";
  char* value = sentinel;
  unsetenv("QEV_MEMORY_TEST_VAR");
  EXPECT_FALSE(btk_get_env_var("QEV_MEMORY_TEST_VAR", &value));
  // An unset variable leaves the caller's pointer as it was; it is not set to null.
  EXPECT_EQ(value, sentinel);
  setenv("QEV_MEMORY_TEST_VAR", "on", 1);
  EXPECT_TRUE(btk_get_env_var("QEV_MEMORY_TEST_VAR", &value));
  EXPECT_STREQ(value, "on");
  unsetenv("QEV_MEMORY_TEST_VAR");
}

}  // namespace
