// Names of the file access status codes, and the host hooks: functions an
// embedding application may install so the layer can ask it about
// workspaces and hand it neutral-data instantiators, together with the
// instance being made or saved. Nothing installs hooks here; an empty slot
// makes its caller answer 0 or null.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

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

// Runs the instantiators the host gives for the models; the number that
// succeeded.
int32_t ndinst_propagate(void* reg, int32_t mode, void* models, int32_t ignored, const char* name, int32_t flags,
                         pfa_prop_target_fn target, void* extra);
int32_t pfa_propagate_items(int32_t count, void** items, int32_t kind, const char* name, int32_t flags,
                            pfa_prop_target_fn target);
// Releases the items of h's neutral-data record that the host drops.
void pfa_drop_prop_items(pfa* h, int32_t value);

// The instance being made and the instance being saved, as handle copies.
void set_making_instance_pfa(const pfa* h, const char16_t* name);
int32_t pfa_take_making_instance(pfa** h, const char16_t** name);
int32_t pfa_has_making_instance(void);
int32_t set_saving_instance_pfa(const pfa* h);
int32_t pfa_take_saving_instance(pfa** h);
int32_t pfa_has_saving_instance(void);

// The directories the host's "PDM_WORKSPACE" and "PDM_COMMONSPACE" stand
// for, into out (260 units): 0, or 4 when none is known.
int32_t pfa_get_pdm_workspace(char16_t* out);
int32_t pfa_get_pdm_commonspace(char16_t* out);
// 1 when the path begins with either directory.
int32_t pfa_in_pdm_space(const char16_t* path);
// Points other at the commonspace when h lies in the workspace, or the
// reverse; 1 when it did.
int32_t pfa_swap_pdm_space(const pfa* h, pfa* other);

// A registered narrow name with its wide counterpart.
void pfa_set_registered_name(const char* name, const char16_t* wide);
// 0 and the wide name when name equals the registered one ignoring case;
// else 4.
int32_t pfa_match_registered_name(const char* name, const char16_t** wide);
int32_t pfa_has_registered_name(void);
// Also clears the spare handle slot.
void pfa_clear_registered_name(void);

// A spare switch and a spare handle slot that nothing in the layer reads.
int32_t pfa_get_host_switch(void);
void pfa_set_host_switch(int32_t on);
pfa* pfa_get_spare_handle(void);
void pfa_set_spare_handle(pfa* h);
void pfa_clear_spare_handle(void);

// Called by every handle allocation; does nothing. 0.
int32_t pfa_alloc_hook(void);

#ifdef __cplusplus
}
#endif
