// Whether the command processor's "DisableUNCCheck" registry value allows a
// share as the current directory.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the value reads as a non-zero REG_DWORD.
int32_t pfa_disable_unc_check(void);

#ifdef __cplusplus
}
#endif
