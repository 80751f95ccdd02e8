// A module with its own static copy of emu_win32 really unloads on dlclose
// after using collation and code-page conversion, and loads again: the ICU
// state of the library must not leave thread-exit destructors behind, which
// would keep the module mapped until the calling thread ends.
#include <dlfcn.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char kUnloadModule[] = EMU_ICUMOD_PATH;
using Probe = int (*)(const char*, const char*);

// What the probe answers: the sign of the comparison and U+20AC, the euro
// sign that byte 0x80 is in code page 1252.
constexpr int Expected(int sign) { return sign * 0x10000 + 0x20AC; }

bool unload_module_mapped() {
  void* h = dlopen(kUnloadModule, RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

TEST(ModuleUnload, CollationAndConvertersDoNotPinTheModule) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_FALSE(unload_module_mapped());
    void* h = dlopen(kUnloadModule, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    auto probe = reinterpret_cast<Probe>(dlsym(h, "emu_icumod_probe"));
    ASSERT_NE(probe, nullptr);
    // This thread goes on after dlclose, so state it leaves would pin the module.
    EXPECT_EQ(probe("apple", "Banana"), Expected(-1));
    // Threads at once share the module's collator and converters.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i)
          if (probe("b", "A") != Expected(1)) ++wrong;
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(dlclose(h), 0);
    EXPECT_FALSE(unload_module_mapped());
  }
}

}  // namespace
