// Calls into the name parser whose owner lands beside this code; its
// header replaces this one.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower);
int32_t pfa_dir_to_file_name(pfa* h, int32_t type);
int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type);
int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name);
int32_t pfa_set_extension(pfa* h, const char* text);

#ifdef __cplusplus
}
#endif
