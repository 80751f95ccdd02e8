// The journal names pointers by what they are to the host, never by their
// address: live models and arrays by their load and allocation order, other
// pointers by the order in which their addresses were first seen.
#include <stdint.h>

#include "emu/host/tests/host_fixture.h"

namespace {

using Alloc = int32_t (*)(int32_t, int32_t, int32_t, int32_t, void**);
using SizeGet = int32_t (*)(int32_t, void*, int32_t*);
using Free = int32_t (*)(int32_t, void**);
using TypeGet = int32_t (*)(int32_t, ProMdl, int32_t*);

class Journal : public HostTest {};

TEST_F(Journal, PointersAreNamedByWhatTheyAreNotWhereTheyLie) {
  write("a.prt", "param LENGTH 1\n");
  write("b.prt", "param LENGTH 2\n");
  ProMdl a = nullptr, b = nullptr;
  ASSERT_EQ(load(u"T:\\a.prt", &a), 0);
  ASSERT_EQ(load(u"T:\\b.prt", &b), 0);
  void* first = nullptr;
  void* second = nullptr;
  auto alloc = fn<Alloc>("ProArrayAlloc_v");
  auto size_get = fn<SizeGet>("ProArraySizeGet_v");
  auto free_array = fn<Free>("ProArrayFree_v");
  auto type_get = fn<TypeGet>("ProMdlTypeGet_v");
  ASSERT_EQ(alloc(kApp, 1, 4, 1, &first), 0);
  ASSERT_EQ(alloc(kApp, 1, 4, 1, &second), 0);
  int32_t n = 0, type = 0;
  host.clear_journal();
  size_get(kApp, second, &n);
  size_get(kApp, first, &n);
  type_get(kApp, b, &type);
  type_get(kApp, a, &type);
  ASSERT_EQ(free_array(kApp, &first), 0);
  ASSERT_EQ(erase(b), 0);
  // Once gone, an array or a model is just an address.
  size_get(kApp, reinterpret_cast<void*>(uintptr_t{0x5000}), &n);
  type_get(kApp, b, &type);

  std::string text = host.journal_text();
  EXPECT_EQ(text,
            "ProArraySizeGet_v(7, array#2, ptr#1)\n"
            "ProArraySizeGet_v(7, array#1, ptr#1)\n"
            "ProMdlTypeGet_v(7, model#2, ptr#2)\n"
            "ProMdlTypeGet_v(7, model#1, ptr#2)\n"
            "ProArrayFree_v(7, ptr#3)\n"
            "ProMdlEraseAll_v(7, model#2)\n"
            "ProArraySizeGet_v(7, ptr#4, ptr#1)\n"
            "ProMdlTypeGet_v(7, ptr#5, ptr#2)\n")
      << text;
  EXPECT_EQ(text.find("0x"), std::string::npos);
  ASSERT_EQ(free_array(kApp, &second), 0);
}

}  // namespace
