// Library loading for the toolkit, with its failure reports. The last error
// is taken right after a failure is known, before anything else can change
// it.
#include "runtime/platform/dll_load.h"

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/win32.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/text/pro_format.h"

extern "C" int32_t dll_load(const char* path, void** handle, int32_t) {
  // Without a place to store the handle the library isn't loaded at all, since a loaded module
  // whose handle was lost could not be passed to dll_unload.
  if (handle == nullptr) return 0;
  // A null path makes no load call and takes the failure branch, with null stored in *handle.
  HMODULE module = path != nullptr ? btk_LoadLibrary(path) : nullptr;
  *handle = module;
  if (module != nullptr) return 1;
  const int32_t error = static_cast<int32_t>(GetLastError());
  const char* shown = path != nullptr ? path : "";
  // Only the variable's presence counts, so a value of "0" also selects the printed form.
  if (btk_getenv("PRO_TK_DBG_DLL_LOAD") != nullptr)
    pro_printf("%s: OS error %d while loading '%s'\n\n", "Zoz/AZADIVAD", error, shown);
  else
    dbg_order_debug_msg("dll_load", "OS error %d while loading '%s'", error, shown);
  return 0;
}

// Shared lookup behind dll_get_func_ptr and dll_get_func_ptr_quiet, which differ only in the
// report flag they pass.
extern "C" int32_t dll_get_func_ptr_msgq(void* handle, const char16_t* library_name, const char* export_name,
                                         void** func, int32_t report) {
  FARPROC found = export_name != nullptr ? GetProcAddress(static_cast<HMODULE>(handle), export_name) : nullptr;
  // Stored before the result is tested, so a miss overwrites an old pointer with null. A null func
  // just asks whether the export exists.
  if (func != nullptr) *func = reinterpret_cast<void*>(found);
  if (found != nullptr) return 1;
  const int32_t error = static_cast<int32_t>(GetLastError());
  // With report 0 nothing runs after the error is read, so the caller can still get it from
  // GetLastError.
  if (report != 0)
    dbg_order_debug_msg("dll_get_func_ptr_msgq", "OS error %d while getting ptr to '%s' in '%ws'", error,
                        export_name != nullptr ? export_name : "", library_name);
  return 0;
}

extern "C" int32_t dll_get_func_ptr(void* handle, const char16_t* library_name, const char* export_name, void** func) {
  return dll_get_func_ptr_msgq(handle, library_name, export_name, func, 1);
}

extern "C" int32_t dll_get_func_ptr_quiet(void* handle, const char16_t* library_name, const char* export_name,
                                          void** func) {
  return dll_get_func_ptr_msgq(handle, library_name, export_name, func, 0);
}

extern "C" int32_t dll_unload(void* handle, const char16_t* library_name) {
  // FreeLibrary gives non-zero on success; library_name serves the message alone.
  if (FreeLibrary(static_cast<HMODULE>(handle))) return 1;
  const int32_t error = static_cast<int32_t>(GetLastError());
  dbg_order_debug_msg("dll_unload", "OS error %d while unloading '%ws'", error, library_name);
  return 0;
}

extern "C" int32_t dll_noop(void*, void*) { return 1; }
