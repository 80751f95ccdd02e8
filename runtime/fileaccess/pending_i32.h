// Functions of the directory-listing cache this folder calls before the
// cache itself lands.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfa_dir_cache_debug_on(void);

#ifdef __cplusplus
}
#endif
