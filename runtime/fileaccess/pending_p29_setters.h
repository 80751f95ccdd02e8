// Calls into the name components, attached data and name parser whose
// owners land beside this code; their headers replace this one.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*attr_free_fn)(void* value);
typedef void (*attr_copy_fn)(void* value, void** slot);
typedef void (*attr_post_copy_fn)(void* value, void** slot, void* new_owner);

int32_t pfa_put_component(pfa* h, int32_t index, const char* text);
int32_t pfa_component_len(const pfa* h, int32_t index);
int32_t pfa_has_component(const pfa* h, int32_t index);
int32_t pfa_get_component(const pfa* h, int32_t index, char* buf, int32_t capacity);
int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity);
void pfa_location_indexes(pfa* h, int32_t* host, int32_t* device, int32_t* path);
int32_t pfa_component_last_element(const pfa* h, int32_t index, char separator, int32_t* start, int32_t* end);
int32_t pfa_component_cmp_pfa(const pfa* h, const pfa* other, int32_t index);
int32_t pfa_component_icmp_pfa(const pfa* h, const pfa* other, int32_t index);
int32_t pfa_copy_component(const pfa* h, pfa* target, int32_t index);
int32_t pfa_dir_join_text(pfa* h, const char* relative, pfa* target);

int32_t attr_kind_register_once(attr_free_fn free, attr_copy_fn copy, attr_post_copy_fn post_copy, int32_t* slot);
void** attr_list_slot(attr_list* list, int32_t key, int32_t add);
int32_t attr_list_find(attr_list list, int32_t key);
void attr_list_remove(attr_list* list, int32_t key);

int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out);
int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower);
int32_t pfa_dir_to_file_name(pfa* h, int32_t type);
int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type);
int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name);
int32_t pfa_set_base_name(pfa* h, const char* text);
int32_t pfa_set_extension(pfa* h, const char* text);

int32_t pfa_local_host_name(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
