// The file of the loaded module that holds an address, found by listing the
// process's modules and asking each for its image.
#include "emu/win32/win32.h"
#include "runtime/platform/dll_load.h"

namespace {

// At most this many modules are looked at.
constexpr DWORD kMaxModules = 1024;

// An address inside this library, wherever it is loaded.
const char kAnchor = 0;

}  // namespace

extern "C" int32_t dll_module_name_of_address(const void* address, char16_t* buffer, int32_t size) {
  HANDLE process = GetCurrentProcess();
  HMODULE modules[kMaxModules];
  DWORD needed = 0;
  if (!EnumProcessModules(process, modules, sizeof modules, &needed)) return 0;
  DWORD count = needed / sizeof(HMODULE);
  if (count > kMaxModules) count = kMaxModules;
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (DWORD i = 0; i < count; ++i) {
    MODULEINFO info;
    if (!GetModuleInformation(process, modules[i], &info, sizeof info)) continue;
    const auto base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
    // The byte just past the image counts as inside it.
    if (a < base || a - base > info.SizeOfImage) continue;
    // A size of 0 or less would read as a huge unsigned size: nothing is
    // written then.
    if (size > 0 && buffer != nullptr) GetModuleFileNameExW(process, modules[i], buffer, static_cast<DWORD>(size));
    return 1;
  }
  return 0;
}

extern "C" int32_t dll_own_module_name(char16_t* buffer, int32_t size) {
  return dll_module_name_of_address(&kAnchor, buffer, size);
}
