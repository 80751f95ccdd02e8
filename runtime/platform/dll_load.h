// Loading libraries and finding their exports.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t dll_load(const char* path, void** handle, int32_t unused);
int32_t dll_get_func_ptr(void* handle, const char16_t* module_name, const char* export_name, void** func);
int32_t dll_unload(void* handle, const char16_t* module_name);

#ifdef __cplusplus
}
#endif
