// Which family and version of operating system the toolkit runs on.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 outside the NT family, 0 within it; asked once.
int32_t pro_os_is_not_nt(void);
// 1 when the major version is 6 or more; asked once.
int32_t pro_os_version_above_5(void);

#ifdef __cplusplus
}
#endif
