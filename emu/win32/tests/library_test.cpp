/*
 * Loads a small test library through LoadLibrary, GetProcAddress and FreeLibrary and compares the
 * outcome with what the system loader reports. loaded() is that independent view: it asks dlopen
 * whether the file is mapped, without loading it. Several tests start or end by expecting the
 * library to be unmapped, so each test has to give back every reference it takes, or a later one
 * fails. Error checks first set the last error to 0, so that the code read afterwards comes from
 * the call under test.
 */
#include <dlfcn.h>
#include <ctype.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

const std::string kModule = EMU_TESTMOD_PATH;  // Linux path of the test library
using Triple = int (*)(int);

// Whether the loader still has the test library mapped.
bool loaded() {
  // RTLD_NOLOAD gives a handle only if the file is already mapped, but that handle counts as a
  // reference. Without the dlclose below, the check itself would keep the library in memory.
  void* h = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

// A Linux path written as a Windows name on C:, which maps to "/".
std::string on_c(const std::string& linux_path) { return "C:" + linux_path; }

TEST(Library, LoadFindFree) {
  // Holds only if the tests before this one released all their loads.
  ASSERT_FALSE(loaded());
  HMODULE h = LoadLibraryA(on_c(kModule).c_str());
  ASSERT_NE(h, nullptr) << GetLastError();
  EXPECT_TRUE(loaded());
  // The module handle is the registry's token, not the loader's handle.
  void* dl = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(static_cast<void*>(h), dl);
  dlclose(dl);

  auto triple = reinterpret_cast<Triple>(GetProcAddress(h, "emu_testmod_triple"));
  ASSERT_NE(triple, nullptr);
  EXPECT_EQ(triple(14), 42);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(h, "no_such_symbol"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  SetLastError(0);
  // Windows lets a small number stand in place of the name pointer. It must be recognised before
  // anything reads through it, as address 1 would crash.
  EXPECT_EQ(GetProcAddress(h, reinterpret_cast<LPCSTR>(uintptr_t{1})), nullptr);  // ordinal
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(loaded());
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(h, "emu_testmod_triple"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Library, SameFileGivesSameHandleAndCountsReferences) {
  // The same file reached through another drive and another letter case.
  std::string dir = kModule.substr(0, kModule.rfind('/'));
  // A path such as "/d/lib.so" gives the folder "/d", which becomes drive M, and the file
  // "lib.so", asked for below as "m:\LIB.SO".
  std::string file = kModule.substr(kModule.rfind('/') + 1);
  ASSERT_EQ(emu_drive_map('M', dir.c_str()), 0);
  std::string upper = file;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

  HMODULE a = LoadLibraryA(on_c(kModule).c_str());
  HMODULE b = LoadLibraryA(("m:\\" + upper).c_str());
  std::u16string wide;
  for (char c : kModule) wide.push_back(static_cast<char16_t>(c));  // the path is ASCII
  HMODULE c = LoadLibraryW((u"C:" + wide).c_str());
  // Unmapped before the first ASSERT, so a failure cannot leave the drive behind for other tests.
  // The handles do not need it any more.
  emu_drive_map('M', nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(a));
  // Three loads less two frees leave one reference, so the library stays mapped and the handle
  // still works.
  EXPECT_TRUE(loaded());
  EXPECT_NE(GetProcAddress(a, "emu_testmod_triple"), nullptr);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_FALSE(loaded());

  // A new load after the last release gets a new handle; the old one stays dead.
  HMODULE again = LoadLibraryA(on_c(kModule).c_str());
  ASSERT_NE(again, nullptr);
  // If the value were used again, a stale copy of the old handle could release the new load.
  EXPECT_NE(again, a);
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(again));
}

TEST(Library, StaleOrForgedHandlesNeverReachTheLoader) {
  // The test holds its own loader reference; a stray dlclose would drop it
  // and unload the library.
  void* own = dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(own, nullptr);
  HMODULE h = LoadLibraryA(on_c(kModule).c_str());
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(FreeLibrary(h));

  // A released handle twice, null, a genuine loader handle that the registry never gave out, and a
  // made-up number.
  const HMODULE bad[] = {h, h, nullptr, reinterpret_cast<HMODULE>(own), reinterpret_cast<HMODULE>(uintptr_t{0x1234})};
  for (HMODULE x : bad) {
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(x)) << x;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << x;
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(x, "emu_testmod_triple"), nullptr) << x;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << x;
  }
  EXPECT_TRUE(loaded());
  dlclose(own);
  // With the test's own reference gone nothing maps the file, so the load and free above left none
  // behind either.
  EXPECT_FALSE(loaded());
}

TEST(Library, LoadFailuresSetTheWindowsError) {
  TempDir tmp;
  ASSERT_TRUE(tmp.touch("notelf.so", 0644, "just text, not a shared object\n"));
  // The first four bytes pass for ELF and the rest is zeros, so the failure comes from the loader.
  // That gives another error than the plain text file does.
  ASSERT_TRUE(tmp.touch("fakeelf.so", 0644,
                        std::string("\x7f"
                                    "ELF",
                                    4) +
                            std::string(60, '\0')));
  const struct {
    std::string name;
    DWORD error;
  } cases[] = {
      {on_c(tmp / "missing.so"), ERROR_MOD_NOT_FOUND},
      {on_c(tmp / "nodir/missing.so"), ERROR_MOD_NOT_FOUND},
      {on_c(tmp / "notelf.so"), ERROR_BAD_EXE_FORMAT},
      {on_c(tmp / "fakeelf.so"), ERROR_MOD_NOT_FOUND},  // ELF, but not loadable
      {"Q:\\lib.so", ERROR_MOD_NOT_FOUND},              // unmapped drive
      {"libemu_no_such_library.so", ERROR_MOD_NOT_FOUND},
      {"C:\\bad|name.so", ERROR_INVALID_NAME},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  // A high surrogate without its partner has no UTF-8 form, so the name is refused before any file
  // is looked for.
  EXPECT_EQ(LoadLibraryW(u"C:\\\xd800.so"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(Library, BareNamesUseTheSystemSearch) {
  // Without drive or folder the name goes to the loader's own library search instead of being
  // mapped to a path.
  HMODULE m = LoadLibraryA("libm.so.6");
  ASSERT_NE(m, nullptr) << GetLastError();
  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(m, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Library, ConcurrentUseKeepsCountsRight) {
  // With 800 short rounds over four threads, the count can fall to zero in one thread while
  // another is just loading. The two must not mix.
  constexpr int kThreads = 4, kRounds = 200;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  const std::string name = on_c(kModule);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        HMODULE h = LoadLibraryA(name.c_str());
        auto triple = h ? reinterpret_cast<Triple>(GetProcAddress(h, "emu_testmod_triple")) : nullptr;
        // The conditions stop at the first failure, so a failed load is counted once and
        // FreeLibrary is not called with its null handle.
        if (triple == nullptr || triple(2) != 6 || !FreeLibrary(h)) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // One reference too many would keep the file mapped even if all calls had succeeded.
  EXPECT_FALSE(loaded());
}

}  // namespace
