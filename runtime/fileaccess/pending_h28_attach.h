// Location dispatch and host-hook calls that the attached data and the name
// components use; their owners' headers replace this one.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#define PfaDeviceIdx 0
#define PfaHostIdx 1
#define PfaPathIdx 2
#define PfaMakeParent 48
#define PfaGetNeutralData 76
#define PfaPutNeutralData 77
#define PfaFree 84

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfaloc_call_F(pfa* h, int32_t method);
int32_t pfaloc_call_FF(pfa* h, int32_t method, pfa* other);
int32_t pfaloc_call_FIP(pfa* h, int32_t method, int32_t i, void* p);
int32_t pfaloc_call_FIPPP(pfa* h, int32_t method, int32_t i, void* p1, void* p2, void* p3);
int32_t pfaloc_supports_method(pfa* h, int32_t method);

#ifdef __cplusplus
}
#endif
