// Which family of operating systems the toolkit runs on.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 outside the NT family, 0 within it. This system always runs as a
// member of the NT family, so the answer is 0.
int32_t pro_os_is_not_nt(void);

#ifdef __cplusplus
}
#endif
