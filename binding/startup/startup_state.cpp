// Process-wide start-up state. Written by user_initialize_plus (and
// set_app_context); read without a lock by every binding.
#include "binding/startup/tk_startup.h"

int32_t tk_app_id = -1;
int32_t tk_app_language = -2;
const tk_host_func_entry* tk_host_func_table = nullptr;
int32_t tk_host_func_count = 0;
const char* tk_host_version_text = nullptr;
const char* tk_host_build_text = nullptr;
const char* tk_text_root = nullptr;
const char16_t* tk_app_file_wname = nullptr;
const char* tk_app_path = nullptr;
int32_t tk_app_arg11 = 0;

static_assert(sizeof(tk_host_func_entry) == 16, "host table rows are 16 bytes");
