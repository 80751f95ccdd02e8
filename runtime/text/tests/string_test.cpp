// The counted string: sharing, copy on write, release, formatting of any
// length, and the field functions. Allocations are counted through the
// toolkit allocator's hooks, so the tests see blocks being freed.
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/text/btk_string.h"

namespace {

int g_live_blocks = 0;

void* counting_malloc(size_t n) {
  ++g_live_blocks;
  return malloc(n);
}

void counting_free(void* p) {
  if (p != nullptr) --g_live_blocks;
  free(p);
}

class StringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btk_empty_string();  // the shared empty blocks exist before counting, as after load
    btk_empty_wstring();
    saved_malloc_ = btk_malloc_hook;
    saved_free_ = btk_free_hook;
    btk_malloc_hook = counting_malloc;
    btk_free_hook = counting_free;
    g_live_blocks = 0;
  }
  void TearDown() override {
    btk_malloc_hook = saved_malloc_;
    btk_free_hook = saved_free_;
  }

  static const char* EmptyText() { return btk_empty_string()->Text(); }

  btk_malloc_fn saved_malloc_;
  btk_free_fn saved_free_;
};

TEST_F(StringTest, CopiesShareOneBlockUntilAWrite) {
  {
    btkString a;
    EXPECT_EQ(a.Text(), nullptr);
    a.SetText("shared text");
    EXPECT_EQ(g_live_blocks, 1);
    btkString b(a);
    btkString c;
    c = b;
    EXPECT_EQ(b.Text(), a.Text());
    EXPECT_EQ(c.Text(), a.Text());
    EXPECT_EQ(a.RefCount(), 3);
    EXPECT_EQ(g_live_blocks, 1);

    // A write gives the writer a block of its own; the others keep theirs.
    b.SetText("changed");
    EXPECT_NE(b.Text(), a.Text());
    EXPECT_STREQ(a.Text(), "shared text");
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(b.RefCount(), 1);
    c.Append(b);
    EXPECT_STREQ(c.Text(), "shared textchanged");
    EXPECT_STREQ(a.Text(), "shared text");
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(g_live_blocks, 3);

    // Releasing one of two copies leaves the other intact.
    btkString d(a);
    d.Release();
    EXPECT_EQ(d.Text(), nullptr);
    EXPECT_STREQ(a.Text(), "shared text");
    EXPECT_EQ(a.RefCount(), 1);
  }
  EXPECT_EQ(g_live_blocks, 0);  // the last references freed every block
}

TEST_F(StringTest, AssignmentEdgeCases) {
  btkString a, empty_src, target;
  a.SetText("abc");
  btkString& same = a;
  a = same;  // to itself
  EXPECT_EQ(a.RefCount(), 1);
  EXPECT_STREQ(a.Text(), "abc");

  empty_src.SetText("");
  EXPECT_EQ(empty_src.Text(), EmptyText());
  EXPECT_EQ(g_live_blocks, 1);
  target.SetText("xyz");
  target.Assign(empty_src);  // the shared empty string, no counts touched
  EXPECT_EQ(target.Text(), EmptyText());
  EXPECT_EQ(target.RefCount(), 0);
  EXPECT_EQ(g_live_blocks, 1);
  target.Assign(a);
  EXPECT_EQ(a.RefCount(), 2);
  btkString none;
  target.Assign(none);
  EXPECT_EQ(target.Text(), nullptr);
  EXPECT_EQ(a.RefCount(), 1);

  a.SetText(nullptr);
  EXPECT_EQ(a.Text(), nullptr);
  EXPECT_EQ(g_live_blocks, 0);
  btk_string_release_if_set(&a);   // nothing to release
  btk_string_destroy(&empty_src);  // the shared empty text is only cleared
  EXPECT_EQ(empty_src.Text(), nullptr);
  EXPECT_EQ(btk_empty_string()->Text()[0], '\0');
}

TEST_F(StringTest, SetTextFromItsOwnText) {
  btkString s;
  s.SetText("hello world");
  s.SetText(s.Text() + 6);
  EXPECT_STREQ(s.Text(), "world");
  EXPECT_EQ(s.Length(), 5);

  btkString t;
  t.SetText("keep this");
  btkString u(t);
  u.SetText(u.Text() + 5);  // shared: the suffix moves into a block of u's own
  EXPECT_STREQ(u.Text(), "this");
  EXPECT_STREQ(t.Text(), "keep this");
  EXPECT_EQ(t.RefCount(), 1);
  u.SetText(u.Text() + 4);  // the empty suffix
  EXPECT_EQ(u.Text(), EmptyText());
}

TEST_F(StringTest, AppendAndSetLength) {
  btkString a, b;
  a.SetText("ab");
  a.Append(a);
  EXPECT_STREQ(a.Text(), "abab");
  btkString copy(a);
  a.Append(copy);  // the source shares the block being replaced
  EXPECT_STREQ(a.Text(), "abababab");
  EXPECT_STREQ(copy.Text(), "abab");
  btkString null_string;
  null_string.Append(copy);  // a null string takes the text
  EXPECT_STREQ(null_string.Text(), "abab");
  btkString other_null;
  b.Append(other_null);  // nothing and nothing: the shared empty string
  EXPECT_EQ(b.Text(), EmptyText());

  a.SetLength(3);
  EXPECT_STREQ(a.Text(), "aba");
  a.SetLength(6);
  EXPECT_EQ(memcmp(a.Text(), "aba\0\0\0", 7), 0);
  copy.SetLength(0);
  EXPECT_EQ(copy.Text(), EmptyText());
}

// A counted text whose first byte is zero is shared as the empty string, but
// its own block still goes back when its last holder lets go; the shared
// empty block itself is never freed.
TEST_F(StringTest, BlocksStartingWithZeroAreStillFreed) {
  {
    btkString z;
    z.SetLength(4);
    EXPECT_EQ(z.RefCount(), 1);
    EXPECT_EQ(z.Text()[0], '\0');
    btkString y(z);
    EXPECT_EQ(y.Text(), EmptyText());
    EXPECT_EQ(z.RefCount(), 1);
    EXPECT_EQ(g_live_blocks, 1);
    y.Release();
    EXPECT_EQ(y.Text(), nullptr);
  }
  EXPECT_EQ(g_live_blocks, 0);
  EXPECT_EQ(EmptyText()[0], '\0');
}

TEST_F(StringTest, FormatOfAnyLength) {
  btkString s = btkString::Format("%s-%d", "id", 42);
  EXPECT_STREQ(s.Text(), "id-42");
  // Beyond the 1024-byte stack buffer: formatted again on the heap.
  std::string longer(5000, 'q');
  btkString big = btkString::Format("<%s>", longer.c_str());
  EXPECT_EQ(std::string(big.Text()), "<" + longer + ">");
  std::string exact(1023, 'e');  // the text and its terminator just fit
  EXPECT_EQ(std::string(btkString::Format("%s", exact.c_str()).Text()), exact);
  EXPECT_EQ(btkString::Format("%s", "").Text(), EmptyText());
}

TEST_F(StringTest, PackedStrings) {
  const char block[] = "ab\0c\0\0xyz";  // "ab", "c", "", then "xyz" cut short
  const char* cursor = block;
  int32_t remaining = 9;
  const char* out = nullptr;
  ASSERT_EQ(btk_next_packed_string(&cursor, &remaining, &out), 1);
  EXPECT_STREQ(out, "ab");
  ASSERT_EQ(btk_next_packed_string(&cursor, &remaining, &out), 1);
  EXPECT_STREQ(out, "c");
  ASSERT_EQ(btk_next_packed_string(&cursor, &remaining, &out), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(remaining, 3);
  EXPECT_EQ(btk_next_packed_string(&cursor, &remaining, &out), 0);  // no terminator within 3 bytes
  EXPECT_EQ(remaining, 3);
}

TEST(EmptyStringTest, SharedHoldersAreMadeOnce) {
  btkString* narrow = btk_empty_string();
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(btk_empty_string(), narrow);
  EXPECT_EQ(narrow->Text()[0], '\0');
  btkString* wide = btk_empty_wstring();
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(btk_empty_wstring(), wide);
  EXPECT_EQ(reinterpret_cast<const char16_t*>(wide->Text())[0], 0);
  EXPECT_NE(btkMBStrFunc::mbsMode, nullptr);  // made by the first constructor
}

}  // namespace
