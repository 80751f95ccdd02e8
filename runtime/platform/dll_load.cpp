// Library loading for the toolkit, with its failure reports.
#include "runtime/platform/dll_load.h"

#include <stdlib.h>

#include "binding/startup/tk_dbg.h"
#include "emu/win32/win32.h"
#include "runtime/platform/nt_console.h"

extern "C" int32_t dll_load(const char* path, void** handle, int32_t) {
  HMODULE module = path ? LoadLibraryA(path) : nullptr;
  *handle = module;
  if (module != nullptr) return 1;
  DWORD error = GetLastError();
  if (getenv("PRO_TK_DBG_DLL_LOAD") != nullptr)
    nt_printf("%s: OS error %d while loading '%s'\n\n", "Zoz/AZADIVAD", (int)error, path ? path : "");
  else
    dbg_order_debug_msg("dll_load", "OS error %d while loading '%s'", (int)error, path ? path : "");
  return 0;
}

extern "C" int32_t dll_get_func_ptr(void* handle, const char16_t*, const char* export_name, void** func) {
  FARPROC f = GetProcAddress(static_cast<HMODULE>(handle), export_name);
  *func = reinterpret_cast<void*>(f);
  if (f != nullptr) return 1;
  // The module's wide name is not printed until the runtime's own printf
  // engine, which knows wide arguments, stands behind the trace.
  dbg_order_debug_msg("dll_get_func_ptr", "OS error %d while getting ptr to '%s'", (int)GetLastError(), export_name);
  return 0;
}

extern "C" int32_t dll_unload(void* handle, const char16_t*) {
  if (FreeLibrary(static_cast<HMODULE>(handle))) return 1;
  dbg_order_debug_msg("dll_unload", "OS error %d while unloading", (int)GetLastError());
  return 0;
}
