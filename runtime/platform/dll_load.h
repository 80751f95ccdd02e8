// Loading libraries, finding their exports and the module that holds an
// address.
//
// Results are 1 for success and 0 for failure. Failures are reported as
// traces (dbg_order_debug_msg), which print only while the serious-error
// report is on and the run mode is not 0; a failed load prints
// "Zoz/AZADIVAD: OS error <n> while loading '<path>'" and an empty line on
// standard output instead while "PRO_TK_DBG_DLL_LOAD" is set.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Loads the library (the path as the toolkit's running mode passes names
// to the system) and stores its handle, null on failure; 1 when not null.
// The third argument has no meaning. A null handle address loads nothing.
int32_t dll_load(const char* path, void** handle, int32_t unused);
// Looks the export up and stores its address, null when absent; 1 when
// found. The library name (may be null) is used only in the report, which
// dll_get_func_ptr gives, dll_get_func_ptr_quiet never, and
// dll_get_func_ptr_msgq when report is non-zero. A released handle finds
// nothing.
int32_t dll_get_func_ptr(void* handle, const char16_t* library_name, const char* export_name, void** func);
int32_t dll_get_func_ptr_quiet(void* handle, const char16_t* library_name, const char* export_name, void** func);
int32_t dll_get_func_ptr_msgq(void* handle, const char16_t* library_name, const char* export_name, void** func,
                              int32_t report);
// Releases one load of the library; 0 (with a report) for a handle that is
// not loaded, such as one already released.
int32_t dll_unload(void* handle, const char16_t* library_name);
// 1; does nothing.
int32_t dll_noop(void* first, void* second);

// The full file name (a Windows name) of the loaded module whose image
// holds the address, from its base up to and including base plus size,
// cut to fit size characters with a terminator: 1, or 0 with the buffer
// untouched when no module holds the address. Nothing is written for a
// size of 0 or less.
int32_t dll_module_name_of_address(const void* address, char16_t* buffer, int32_t size);
// The same for this library's own file: the program's, when the toolkit is
// linked into it.
int32_t dll_own_module_name(char16_t* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
