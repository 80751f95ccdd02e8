// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfafs_is_version_number(const char16_t* text);
int32_t pfafs_strip_version(const char* path, char* out);
int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* loc_type, char16_t* base,
                        char16_t* extension, int32_t* version);

struct pfa;
int32_t pfa_set_location(struct pfa* h, const char* text, int32_t type);
int32_t pfa_parse_name_raw(struct pfa* h, int32_t type, const char* name);
int32_t pfa_is_on_local_host(struct pfa* h);

#ifdef __cplusplus
}
#endif
