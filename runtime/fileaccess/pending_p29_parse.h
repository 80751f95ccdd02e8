// Calls into the handle setters and accessors and the Windows location
// whose owners land beside this code.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_get_ignore_private_part(void);
int32_t pfa_is_on_local_host(const pfa* h);
int32_t pfa_set_location(pfa* h, const char* text, int32_t type);
int32_t pfa_get_dos_path(const pfa* h, char* buf);
int32_t pfa_resolve_version(pfa* h, int32_t version_mode, int32_t* out);

#ifdef __cplusplus
}
#endif
