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

#define PFA_E_ROOT_DIR 14

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfaloc_call_F(pfa* h, int32_t method);
int32_t pfaloc_call_FF(pfa* h, int32_t method, pfa* other);
int32_t pfaloc_call_FIP(pfa* h, int32_t method, int32_t i, void* p);
int32_t pfaloc_call_FIPPP(pfa* h, int32_t method, int32_t i, void* p1, void* p2, void* p3);
int32_t pfaloc_supports_method(pfa* h, int32_t method);

int32_t pfa_ndreg_has_data(int32_t type, int32_t mode, void* out);
int32_t pfa_take_making_instance(pfa** h, char16_t** name);
int32_t pfa_take_saving_instance(pfa** h);
int32_t pfa_has_registered_name(void);
int32_t pfa_match_registered_name(const char* name, char16_t** wide);
int32_t pfa_propagate_items(int32_t count, void** items, int32_t kind, const char* name, int32_t flags, void* target);
// Host hook slot 9: releases a propagation item (nothing without hooks).
void pfa_host_release_item(void** item);

#ifdef __cplusplus
}
#endif
