// EnumProcessModules, GetModuleInformation and GetModuleFileNameExW over the
// loader's list of mapped objects. Each call reads the list afresh, so a
// library loaded or released in between is seen as it is now.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/process_modules.h"
#include "emu/win32/process/process_modules_internal.h"
#include "emu/win32/files/systime.h"
#include "emu/win32/core/utf.h"

namespace {

bool own_process(HANDLE process) {
  if (process == GetCurrentProcess()) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

// The entry of a module handle (null: the program; a handle of the library
// registry; the base address from the listing), or null.
const emu_module_entry* find_module(HMODULE module, const emu_module_entry* entries, size_t count) {
  if (count == 0) return nullptr;
  if (module == nullptr) return &entries[0];
  uintptr_t dynamic = 0;
  const bool registered = emu_library_dynamic(module, &dynamic) != 0;
  for (size_t i = 0; i < count; ++i) {
    if (registered ? entries[i].dynamic == dynamic && dynamic != 0
                   : entries[i].base == reinterpret_cast<uintptr_t>(module))
      return &entries[i];
  }
  return nullptr;
}

// Runs use(entry) on the module's entry of a fresh listing; false with the
// last error set when the listing fails or the module is not in it.
template <typename Use>
bool with_module(HMODULE module, Use use) {
  emu_module_entry* entries = nullptr;
  size_t count = 0;
  DWORD error = emu_module_list(&entries, &count);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  const emu_module_entry* e = find_module(module, entries, count);
  if (e != nullptr) use(*e);
  emu_module_list_free(entries, count);
  if (e == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return e != nullptr;
}

// Copies at most size - 1 units of text and a terminator, never ending on
// the first half of a pair; the units copied.
DWORD give_cut(const char16_t* text, size_t len, LPWSTR buffer, DWORD size) {
  size_t n = len < size - 1 ? len : size - 1;
  if (n < len && n > 0 && emu_is_high_surrogate(text[n - 1])) --n;
  for (size_t i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// The Windows form of a Linux file name in UTF-16 (malloc, *len units), or
// null with the last error set.
char16_t* wide_windows_name(const char* linux_name, size_t* len) {
  char* name = emu_path_windows_from_linux(linux_name);
  if (name == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const size_t bytes = strlen(name);
  const size_t units = emu_utf8_to_utf16(name, bytes, nullptr, 0);
  char16_t* wide = units != EMU_UTF_INVALID ? static_cast<char16_t*>(malloc((units + 1) * sizeof(char16_t))) : nullptr;
  if (wide != nullptr) emu_utf8_to_utf16(name, bytes, wide, units);
  free(name);
  if (wide == nullptr) SetLastError(units == EMU_UTF_INVALID ? ERROR_NO_UNICODE_TRANSLATION : ERROR_NOT_ENOUGH_MEMORY);
  *len = units;
  return wide;
}

}  // namespace

extern "C" BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD size, LPDWORD needed) {
  if (!own_process(process)) return FALSE;
  if (needed == nullptr || (modules == nullptr && size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  emu_module_entry* entries = nullptr;
  size_t count = 0;
  DWORD error = emu_module_list(&entries, &count);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  const size_t room = size / sizeof(HMODULE);
  for (size_t i = 0; i < count && i < room; ++i) modules[i] = reinterpret_cast<HMODULE>(entries[i].base);
  *needed = static_cast<DWORD>(count * sizeof(HMODULE));
  emu_module_list_free(entries, count);
  return TRUE;
}

extern "C" BOOL GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD size) {
  if (!own_process(process)) return FALSE;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size < sizeof(MODULEINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  MODULEINFO found = {};
  if (!with_module(module, [&](const emu_module_entry& e) {
        found.lpBaseOfDll = reinterpret_cast<LPVOID>(e.base);
        const uintptr_t span = e.end - e.base;
        found.SizeOfImage = span > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(span);
        found.EntryPoint = reinterpret_cast<LPVOID>(e.entry);
      }))
    return FALSE;
  *info = found;
  return TRUE;
}

extern "C" DWORD GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR name, DWORD size) {
  if (!own_process(process)) return 0;
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD result = 0;
  bool made = false;
  if (!with_module(module, [&](const emu_module_entry& e) {
        size_t len = 0;
        char16_t* wide = wide_windows_name(e.name, &len);
        if (wide == nullptr) return;
        result = give_cut(wide, len, name, size);
        made = true;
        free(wide);
      }))
    return 0;
  return made ? result : 0;
}
