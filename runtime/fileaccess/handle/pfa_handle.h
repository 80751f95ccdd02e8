// The file handle's life cycle, accessors and components, and the location
// table and dispatch they go through.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/record/pfa_status.h"

#ifdef __cplusplus
extern "C" {
#endif

// True when h is a live handle (non-null and carrying the magic).
int32_t pfa_is_valid(const pfa* h);
// Handle lifecycle. Results are file access status codes.
int32_t pfa_alloc_pro_file(pfa** out);
int32_t pfa_free_pro_file(pfa** p);
int32_t pfa_dispose(pfa** p);
int32_t pfa_recycle_pro_file(pfa** p);
int32_t pfa_release_contents(pfa* h);
int32_t pfa_copy_pro_file(const pfa* source, pfa* target);
pfa* pfa_duplicate(const pfa* h);
// Prints the handle's used fields to the console output; cur_dir marks the
// current-directory handle.
void pfa_debug_dump(const pfa* h, const pfa* cur_dir);
// The location text of the handle into buf (260 bytes, may be null) and its
// location type into *type (may be null): 0, 11 for an invalid handle.
int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type);
// The content hints attached to the handle: 0 with pointers into them, 2
// when none are attached, 9 for an invalid handle or a missing output.
int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, void** properties);
// 2 when h has no record (outputs 0 and null), else 0; outputs point into
// the record and each may be null.
int32_t pfa_get_nd_record(pfa* h, int32_t* count, void*** items, char16_t** made_name, char16_t** generic_name,
                          int32_t* type, char** file_name);
// 1 and the record, detached from h; 0 when there is none.
int32_t pfa_take_nd_record(pfa* h, pfa_nd_record** record);
// Moves from's record to to (freeing the one to had).
void pfa_move_nd_record(pfa* from, pfa* to);
// Attaches a record of the values to h (replacing one it had).
void pfa_make_nd_record(pfa* h, int32_t count, void** values);
// Hands a record's items to the host's propagation; the propagation's
// result, 0 for a record without items.
int32_t pfa_propagate_nd_record(pfa* h);
int32_t pfa_propagate_and_free_nd_record(pfa_nd_record* record);
// Asks the registered location types from 14 down to 1 (or only the given
// one) to claim the name's location: 0 with *prefix_len (may be null) the
// length of the location prefix; else the last type's answer (2 when no
// type is registered), the location type restored.
int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type);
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

#ifdef __cplusplus
}
#endif

// Gives the record the fields of a new handle.
void pfa_init_handle_fields(pfa* h);
