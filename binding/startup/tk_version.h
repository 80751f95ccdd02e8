// Version codes of the toolkit and the host, and the start-up version check.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// major * 10,000,000 + datecode YYYYWWB
int32_t tk_keep_host_version(const char* version, const char* build);
int32_t tk_parse_host_version(const char* version, const char* build);
int32_t tk_host_version_code(void);
int32_t tk_toolkit_version_code(void);
int32_t tk_get_toolkit_version_code(void);
int32_t tk_set_toolkit_version_code(int32_t code);
const char* tk_datecode(void);
const char* tk_release_name(int32_t datecode);
const char* tk_release_name_of(const char* datecode_text);
int32_t tk_uinit_VersionSkewCheck(const char* app_path, const char16_t* app_name, char16_t* err_buf);

// Marker exports the version check looks for in the application file.
void i_am_282007010_000(void);
void dont_ever_call_me_000(void);
void dont_ever_call_me_k03_000(void);

#ifdef __cplusplus
}
#endif
