// The modules of the process: the listing against the loader's own answer
// (dladdr) for addresses in the program, the C library and a test library,
// handles of the listing and of LoadLibrary alike, Windows file names, and
// buffers that are too small.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// Compares what the module calls report with answers obtained elsewhere: dladdr, realpath and the
// entry address the kernel hands to the program. The helpers take a fresh listing whenever they
// are asked, and turn an address into a module or a module into its file name. Tests that load the
// test library free it again, because one of them begins by requiring that it is not listed. The
// test that maps extra drives removes them before it ends, since the names expected elsewhere are
// on C:.
const std::string kListedModule = EMU_TESTMOD_PATH;  // Linux path of the test library

// Asks twice: a null array of size zero yields the byte count, then the real array is filled.
// Eight spare slots leave room for modules loaded between the calls. With 8-byte handles, a count
// of 80 gives 10 + 8 = 18 slots, trimmed afterwards to the number the second call reports.
std::vector<HMODULE> list_modules() {
  DWORD needed = 0;
  EXPECT_TRUE(EnumProcessModules(GetCurrentProcess(), nullptr, 0, &needed));
  std::vector<HMODULE> modules(needed / sizeof(HMODULE) + 8);
  EXPECT_TRUE(EnumProcessModules(GetCurrentProcess(), modules.data(),
                                 static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed));
  modules.resize(needed / sizeof(HMODULE));
  return modules;
}

// The listed module whose image holds the address (base to base + size).
HMODULE module_of(const void* address) {
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (HMODULE m : list_modules()) {
    MODULEINFO info;
    // A handle that cannot be described is passed over, so it does not end the search.
    if (!GetModuleInformation(GetCurrentProcess(), m, &info, sizeof info)) continue;
    const auto base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    if (a >= base && a <= base + info.SizeOfImage) return m;
  }
  return nullptr;
}

std::string file_name(HMODULE m) {
  char16_t buffer[4096];
  // The returned length leaves out the terminator, so the range below is exactly the name. A
  // failed call returns 0 and gives an empty string.
  DWORD n = GetModuleFileNameExW(GetCurrentProcess(), m, buffer, 4096);
  return std::string(buffer, buffer + n);  // the test paths are ASCII
}

// A Linux path as a Windows name on C:, which maps to "/".
std::string windows_name_on_c(std::string linux_path) {
  for (char& c : linux_path)
    if (c == '/') c = '\\';
  return "C:" + linux_path;
}

// Resolves links with realpath, which allocates the result; the text is copied before it is freed.
// A path that cannot be resolved comes back unchanged, and freeing null then does nothing.
std::string real(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  std::string s = r != nullptr ? r : path;
  free(r);
  return s;
}

// Only its address matters: it lies in the program's own image.
int in_program = 0;

TEST(ProcessModules, AddressesFallInTheModuleTheLoaderNames) {
  HMODULE lib = LoadLibraryA(("C:" + kListedModule).c_str());
  ASSERT_NE(lib, nullptr);
  // One address for each kind of module: the program's data, a C library function, and a function
  // exported by the library just loaded.
  const void* addresses[] = {&in_program, reinterpret_cast<const void*>(&getpid),
                             reinterpret_cast<const void*>(GetProcAddress(lib, "emu_testmod_triple"))};
  for (const void* a : addresses) {
    Dl_info peer;
    ASSERT_NE(dladdr(a, &peer), 0);
    HMODULE m = module_of(a);
    ASSERT_NE(m, nullptr) << peer.dli_fname;
    // The loader names libraries as it found them, the program by its file.
    const std::string expected = a == &in_program ? real("/proc/self/exe") : peer.dli_fname;
    EXPECT_EQ(file_name(m), windows_name_on_c(expected));
    MODULEINFO info;
    ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), m, &info, sizeof info));
    EXPECT_EQ(info.lpBaseOfDll, peer.dli_fbase) << peer.dli_fname;
  }
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST(ProcessModules, TheProgramComesFirstWithItsEntryPoint) {
  std::vector<HMODULE> modules = list_modules();
  ASSERT_GT(modules.size(), 1u);
  EXPECT_EQ(module_of(&in_program), modules[0]);
  MODULEINFO info;
  ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), modules[0], &info, sizeof info));
  // The auxiliary vector carries the program's entry address from the kernel, so the expected
  // value does not depend on the module listing.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.EntryPoint), getauxval(AT_ENTRY));
  // Null and the handle of GetModuleHandle name the program too.
  EXPECT_EQ(file_name(nullptr), file_name(modules[0]));
  EXPECT_EQ(file_name(GetModuleHandleA(nullptr)), file_name(modules[0]));
}

TEST(ProcessModules, ALibraryIsListedWhileLoaded) {
  const std::string name = windows_name_on_c(kListedModule);
  // Searches a new listing by file name each time, so the same call answers for the state before
  // loading, while loaded and after freeing. Null means not listed.
  auto listed = [&] {
    for (HMODULE m : list_modules())
      if (file_name(m) == name) return m;
    return HMODULE(nullptr);
  };
  ASSERT_EQ(listed(), nullptr);
  HMODULE lib = LoadLibraryA(("C:" + kListedModule).c_str());
  ASSERT_NE(lib, nullptr);
  HMODULE base = listed();
  ASSERT_NE(base, nullptr);
  // The handle of LoadLibrary and the listing's handle describe one image.
  MODULEINFO by_token, by_base;
  ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), lib, &by_token, sizeof by_token));
  ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), base, &by_base, sizeof by_base));
  EXPECT_EQ(by_token.lpBaseOfDll, by_base.lpBaseOfDll);
  EXPECT_EQ(by_token.SizeOfImage, by_base.SizeOfImage);
  EXPECT_EQ(file_name(lib), name);
  ASSERT_TRUE(FreeLibrary(lib));
  EXPECT_EQ(listed(), nullptr);
  // Both kinds of handle must die with the image, the one from LoadLibrary and the one the listing
  // gave out.
  for (HMODULE gone : {lib, base}) {
    MODULEINFO info;
    // Cleared first so that the code read below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(GetModuleInformation(GetCurrentProcess(), gone, &info, sizeof info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    char16_t buffer[8] = {u'x'};
    EXPECT_EQ(GetModuleFileNameExW(GetCurrentProcess(), gone, buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST(ProcessModules, TheDriveThatHoldsTheFileNamesIt) {
  TempDir dir;
  const std::string lib_dir = kListedModule.substr(0, kListedModule.rfind('/'));
  const std::string base_name = kListedModule.substr(kListedModule.rfind('/') + 1);
  // Q: is the library's own directory and R: an unrelated one. For a library /a/b/x.so, both
  // C:\a\b\x.so and Q:\x.so would be valid names; Q: must be chosen and R: must not.
  ASSERT_EQ(emu_drive_map('Q', (lib_dir + "/").c_str()), 0);
  ASSERT_EQ(emu_drive_map('R', dir.path().c_str()), 0);
  HMODULE lib = LoadLibraryA(("C:" + kListedModule).c_str());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(file_name(lib), "Q:\\" + base_name) << "the longest directory wins over C:";
  emu_drive_map('Q', nullptr);
  // The handle is the same as before, so the name follows the drives mapped at the time of the
  // call, not those at loading.
  EXPECT_EQ(file_name(lib), windows_name_on_c(kListedModule));
  emu_drive_map('R', nullptr);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST(ProcessModules, SmallBuffersAndBadArguments) {
  const std::string whole = file_name(nullptr);
  // The name must be longer than the largest size tried below, or nothing would be cut.
  ASSERT_GT(whole.size(), 6u);
  char16_t buffer[8];
  // For size 6 the call stores five characters, a zero at index 5, and leaves the mark at index 6.
  // Size 1 has room for the terminator only and returns 0.
  for (DWORD size : {1u, 2u, 6u}) {
    std::fill(buffer, buffer + 8, u'#');
    EXPECT_EQ(GetModuleFileNameExW(GetCurrentProcess(), nullptr, buffer, size), size - 1);
    EXPECT_EQ(std::string(buffer, buffer + size - 1), whole.substr(0, size - 1));
    EXPECT_EQ(buffer[size - 1], 0);
    EXPECT_EQ(buffer[size], u'#') << "nothing past the size";
  }
  // With size 0 not even the terminator fits, so this is an error and not a cut name.
  EXPECT_EQ(GetModuleFileNameExW(GetCurrentProcess(), nullptr, buffer, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // Listing into room for one handle: the first, and the bytes all need.
  HMODULE one[2] = {nullptr, nullptr};
  DWORD needed = 0;
  ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), one, sizeof(HMODULE), &needed));
  EXPECT_EQ(one[0], list_modules()[0]);
  EXPECT_EQ(one[1], nullptr);
  EXPECT_GT(needed, sizeof(HMODULE));

  MODULEINFO info;
  // Each case spoils one argument: a process handle that is not the current one, a structure size
  // one byte short, and a module handle that is really the address of a local variable. The null
  // module in the first two is valid by itself, as it names the program.
  struct Case {
    HANDLE process;
    HMODULE module;
    DWORD size;
    DWORD error;
  } cases[] = {
      {reinterpret_cast<HANDLE>(1234), nullptr, sizeof info, ERROR_INVALID_HANDLE},
      {GetCurrentProcess(), nullptr, sizeof info - 1, ERROR_INSUFFICIENT_BUFFER},
      {GetCurrentProcess(), reinterpret_cast<HMODULE>(&info), sizeof info, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(GetModuleInformation(c.process, c.module, &info, c.size));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A null array is accepted with size zero, as list_modules does, but not when it claims room for
  // 8 bytes.
  EXPECT_FALSE(EnumProcessModules(GetCurrentProcess(), nullptr, 8, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(EnumProcessModules(reinterpret_cast<HANDLE>(1234), one, sizeof one, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
