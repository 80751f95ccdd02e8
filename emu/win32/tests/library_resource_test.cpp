// LoadLibrary of files that are no loadable module: refused without hooks,
// served by the resource-module hooks when a higher layer sets them.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// A stand-in for the framework's resource modules: one handle, counted.
struct FakeResources {
  // Names in call order, including those the hook then declines.
  std::vector<std::string> opened;
  // Handles in call order, including those FakeClose refuses, so a test can see that FreeLibrary
  // asked at all.
  std::vector<HMODULE> closed;
  // Opens not yet matched by a close.
  int live = 0;
  bool answer = true;
};
// Global because the hooks are plain function pointers and carry no context of their own.
FakeResources g_fake;
char g_resource_object;  // its address is the hook's handle
const HMODULE kResource = reinterpret_cast<HMODULE>(&g_resource_object);

HMODULE FakeOpen(const char* name) {
  g_fake.opened.push_back(name);
  if (!g_fake.answer) return nullptr;
  ++g_fake.live;
  return kResource;
}

// A close beyond the number of opens is refused, which is how a test sees what FreeLibrary makes
// of a FALSE from the hook.
BOOL FakeClose(HMODULE module) {
  g_fake.closed.push_back(module);
  if (module != kResource || g_fake.live == 0) return FALSE;
  --g_fake.live;
  return TRUE;
}

class ResourceModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake = FakeResources{};
    ASSERT_TRUE(tmp_.touch("strings.res", 0644, "resource data, not ELF\n"));
    // The literal is split because E is a hex digit and would be read as part of the \x escape.
    // The file holds the four ELF magic bytes and 60 zeros: it is recognised as ELF, yet cannot be
    // loaded.
    ASSERT_TRUE(tmp_.touch("broken.so", 0644,
                           std::string("\x7f"
                                       "ELF",
                                       4) +
                               std::string(60, '\0')));
  }
  // The hooks outlive a test object, so they are taken out here even when the test stopped early.
  void TearDown() override { emu_set_resource_module_hooks(nullptr, nullptr); }
  std::string OnC(const std::string& rel) const { return "C:" + (tmp_ / rel); }
  TempDir tmp_;
};

TEST_F(ResourceModuleTest, WithoutHooksANonElfFileIsABadImage) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(OnC("strings.res").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // Hooks set and removed again leave no trace.
  emu_set_resource_module_hooks(FakeOpen, FakeClose);
  emu_set_resource_module_hooks(nullptr, nullptr);
  EXPECT_EQ(LoadLibraryA(OnC("strings.res").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // Without hooks the handle is unknown, however valid it was to the layer that gave it out.
  EXPECT_FALSE(FreeLibrary(kResource));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(g_fake.opened.empty() && g_fake.closed.empty());
}

TEST_F(ResourceModuleTest, HooksServeFilesThatAreNoModule) {
  emu_set_resource_module_hooks(FakeOpen, FakeClose);
  const std::string name = OnC("strings.res");
  // An old error is planted to show that a load served by the hook clears it.
  SetLastError(ERROR_GEN_FAILURE);
  HMODULE h = LoadLibraryA(name.c_str());
  EXPECT_EQ(h, kResource);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The wide form hands the hook the name as UTF-8; a missing file is
  // offered as well.
  EXPECT_EQ(LoadLibraryW(u"C:\\nowhere\\r\u00e9sum\u00e9.res"), kResource);
  EXPECT_EQ(g_fake.opened, (std::vector<std::string>{name, "C:\\nowhere\\r\u00e9sum\u00e9.res"}));

  SetLastError(0);
  // The handle is good for FreeLibrary but names no loaded code, so a symbol lookup refuses it as
  // a handle and not as a missing symbol.
  EXPECT_EQ(GetProcAddress(h, "anything"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(FreeLibrary(h));
  // Two loads gave the same handle twice, so it takes two frees to bring the count from 2 to 0.
  EXPECT_EQ(g_fake.live, 0);
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(h)) << "the hook no longer knows it";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The third, refused free is in the list too: the hook decides whether the handle is still good.
  EXPECT_EQ(g_fake.closed, (std::vector<HMODULE>{h, h, h}));

  // A hook that declines leaves LoadLibrary's own error.
  g_fake.answer = false;
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST_F(ResourceModuleTest, ModulesAndBadNamesNeverReachTheHooks) {
  emu_set_resource_module_hooks(FakeOpen, FakeClose);
  SetLastError(0);
  // The ELF magic settles who is responsible. This file belongs to the loader, and its failure is
  // final without the hook being offered the name.
  EXPECT_EQ(LoadLibraryA(OnC("broken.so").c_str()), nullptr) << "ELF that fails to load";
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA("C:\\bad|name.res"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);

  HMODULE real = LoadLibraryA(("C:" + std::string(EMU_TESTMOD_PATH)).c_str());
  ASSERT_NE(real, nullptr);
  EXPECT_NE(GetProcAddress(real, "emu_testmod_triple"), nullptr);
  EXPECT_TRUE(FreeLibrary(real));
  SetLastError(0);
  // The handle once came from the registry, so it is refused there; the empty closed list below
  // shows the hook was not asked.
  EXPECT_FALSE(FreeLibrary(real)) << "a released module handle stays the registry's";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_TRUE(g_fake.opened.empty());
  EXPECT_TRUE(g_fake.closed.empty());
}

// Removing the hooks waits for a hook call in progress on another thread,
// so the layer that set them can be unloaded right after.
std::atomic<bool> g_inside{false};
// Handshake with SlowOpen: g_inside tells the test that the hook is running, and g_release lets it
// return.
std::atomic<bool> g_release{false};

// Stays inside the hook until released, which keeps a LoadLibrary call in progress for as long as
// the test needs.
HMODULE SlowOpen(const char*) {
  g_inside = true;
  while (!g_release) std::this_thread::yield();
  return kResource;
}

TEST_F(ResourceModuleTest, RemovingHooksWaitsForCallsInProgress) {
  g_inside = false;
  g_release = false;
  emu_set_resource_module_hooks(SlowOpen, FakeClose);
  HMODULE loaded = nullptr;
  const std::string name = OnC("strings.res");
  std::thread loader([&] { loaded = LoadLibraryA(name.c_str()); });
  while (!g_inside) std::this_thread::yield();
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    emu_set_resource_module_hooks(nullptr, nullptr);
    removed = true;
  });
  // Gives the removal about 20 ms to return too early, and stops waiting as soon as it does.
  for (int i = 0; i < 20 && !removed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(removed.load());
  // Has to come before the joins: the remover waits for the hook call, and the hook call waits for
  // this flag.
  g_release = true;
  remover.join();
  loader.join();
  EXPECT_TRUE(removed.load());
  // The call that was already inside the hook still gets its answer, although removal had been
  // asked for meanwhile.
  EXPECT_EQ(loaded, kResource);
  EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr) << "no hook any more";
}

}  // namespace
