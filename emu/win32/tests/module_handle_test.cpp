// GetModuleHandle: modules already loaded, found without a reference.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

const std::string kTestLibrary = EMU_TESTMOD_PATH;  // Linux path of the test library

bool test_library_mapped() {
  void* h = dlopen(kTestLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

TEST(ModuleHandle, TheHandleOfALoadedModuleWithoutAReference) {
  const std::string name = "C:" + kTestLibrary;
  EXPECT_EQ(GetModuleHandleA(name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(test_library_mapped()) << "asking does not load";
  HMODULE h = LoadLibraryA(name.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetModuleHandleA(name.c_str()), h);
  const std::u16string wide(name.begin(), name.end());
  EXPECT_EQ(GetModuleHandleW(wide.c_str()), h);
  // One FreeLibrary for the one LoadLibrary unloads it.
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(test_library_mapped());
  EXPECT_EQ(GetModuleHandleA(name.c_str()), nullptr);
}

TEST(ModuleHandle, TheProgramAndSystemLibraries) {
  HMODULE self = GetModuleHandleW(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
  EXPECT_NE(GetProcAddress(self, "strlen"), nullptr) << "the program and the libraries it was linked with";
  EXPECT_TRUE(FreeLibrary(self)) << "nothing to give back, and nothing unloaded";
  EXPECT_NE(GetProcAddress(self, "strlen"), nullptr);
  // A library the program was linked with, found by its name.
  HMODULE libc = GetModuleHandleA("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(GetProcAddress(libc, "strlen"), nullptr);
  EXPECT_EQ(GetModuleHandleA("NETAPI32"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleA(""), nullptr);
}

}  // namespace
