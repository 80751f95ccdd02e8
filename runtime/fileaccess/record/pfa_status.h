// Names of the file access status codes, and the host hooks: functions an
// embedding application may install so the layer can ask it about
// workspaces and hand it neutral-data instantiators, together with the
// instance being made or saved. Nothing installs hooks here; an empty slot
// makes its caller answer 0 or null.
// The functions of this kind that another service of the layer defines
// are declared in that service's header.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// The name of a status code ("PFA_E_NO_ERROR" ... "PFA_E_NOT_CACHABLE");
// "PFA_UNKNOWN_ERROR" for any other value.
const char* pfa_status_name(int32_t code);

// The eleven hook slots, in slot order.
typedef const char16_t* (*pfa_hook_space_dir)(const char16_t* name);
typedef void* (*pfa_hook_prop_object)(int32_t kind, const char* name);
typedef void* (*pfa_hook_ndreg_query)(void* reg, int32_t a, void* value_a, int32_t b, void* value_b);
typedef int32_t (*pfa_hook_ndreg_has_data)(void* reg, int32_t type, int32_t mode, void* out);
typedef int32_t (*pfa_hook_instantiators)(void* reg, int32_t mode, void* models, int32_t flags, void*** out);
typedef int32_t (*pfa_hook_spare_pointer)(void* p);
typedef int32_t (*pfa_hook_instantiate)(void* instantiator, const char* name);
typedef void (*pfa_hook_release_instantiator)(void** instantiator);
typedef void (*pfa_hook_release_item)(void** item);
typedef int32_t (*pfa_hook_drop_item)(void* reg, void* item, int32_t value);
typedef int32_t (*pfa_hook_spare_ints)(void* reg, int32_t a, int32_t b);

void pfa_set_host_hooks(pfa_hook_space_dir slot1, pfa_hook_prop_object slot2, pfa_hook_ndreg_query slot3,
                        pfa_hook_ndreg_has_data slot4, pfa_hook_instantiators slot5, pfa_hook_spare_pointer slot6,
                        pfa_hook_instantiate slot7, pfa_hook_release_instantiator slot8, pfa_hook_release_item slot9,
                        pfa_hook_drop_item slot10, pfa_hook_spare_ints slot11);

// The propagation target: a name and a function registered together.
typedef int32_t (*pfa_prop_target_fn)(void* data);
void pfa_set_prop_target(const char* name, pfa_prop_target_fn target);
// The function when a target is registered under exactly this name; null.
pfa_prop_target_fn pfa_get_prop_target(const char* name);

// The neutral-data registration: set returns the previous one; get traces
// "NOT REGISTERED" when there is none.
void* pfa_set_ndreg(void* reg);
void* zedi_get_ndreg(void);
void* pfa_ndreg_query(int32_t a, void* value_a, int32_t b, void* value_b);
int32_t pfa_ndreg_has_data(int32_t type, int32_t mode, void* out);
int32_t pfa_ndreg_has_data_any(int32_t type, int32_t ignored, int32_t mode);

// Called by every handle allocation; does nothing. 0.
int32_t pfa_alloc_hook(void);

#ifdef __cplusplus
}
#endif
