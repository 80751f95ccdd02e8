// Reading and changing a handle without touching its fields: the getters
// of the location strings, name parts, type, version and encoding; the
// setters of type, version, location and flags that keep the name's
// components consistent; the questions put to the handle's location; the
// content hints; the name parser's private-part switch; and the pattern
// sets with which a directory scan filters names. Results are file access
// status codes unless said; an invalid handle is a null one or one without
// the magic.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileaccess/pfa.h"

// A pattern's slot, terminator included, and the narrow list's buffer.
#define PFA_PATTERN_SLOT 32
#define PFA_PATTERN_LIST_BYTES 1024

typedef char pfa_pattern_text[PFA_PATTERN_SLOT];

typedef struct pfa_pattern_set {
  pfa_pattern_text* patterns;  // growable array, null when empty
  int32_t* typed;              // growable array, 1 per pattern of a model type
  int32_t count;
  int32_t version_mode;  // 1 latest only, 0 exactly `version`, else every version
  int32_t version;
} pfa_pattern_set;

// One property of the content hints: an id and a narrow value text.
typedef struct pfa_hint_property {
  int32_t id;
  char* value;
} pfa_hint_property;

#define PFA_HINT_NAME_UNITS 260
#define PFA_HINT_MAX_PROPERTIES 9

// Content hints attached to a handle.
typedef struct pfa_content_hints {
  char16_t model_name[PFA_HINT_NAME_UNITS];
  char16_t category[PFA_HINT_NAME_UNITS];
  int32_t dependency;
  int32_t flags;
  int32_t count;
  pfa_hint_property* properties;
} pfa_content_hints;

#ifdef __cplusplus
extern "C" {
#endif

// Type, version and location setters.
int32_t pfa_put_obj_type(pfa* h, int32_t type);
int32_t pfa_put_obj_type_low(pfa* h, int32_t type, int32_t lower);
int32_t pfa_put_obj_type_keep_ext(pfa* h, int32_t type);
int32_t pfa_put_version(pfa* h, int32_t version);
int32_t pfa_put_string_version(pfa* h, const char* text);
int32_t pfa_set_location(pfa* h, const char* text, int32_t type);
int32_t pfa_put_loc_type(pfa* h, int32_t type);
int32_t pfa_supports_ugc_tag_hints(pfa* h);
int32_t pfaloc_put_ugc_tag_hints(pfa* h, int32_t count, const char16_t** tags);

// The name parser's switch: while on, a name is cut at its first '|'
// before the location claim. set returns the previous value.
int32_t pfa_set_ignore_private_part(int32_t on);
int32_t pfa_get_ignore_private_part(void);

// Fills the set from a comma-separated wide list; 0. Items of 32 or more
// characters, and whatever does not fit the 1024-byte narrow list, are
// skipped with a report. free releases the arrays; 0.
int32_t pfa_pattern_set_build(const char16_t* list, int32_t version_mode, int32_t version, pfa_pattern_set* set);
int32_t pfa_pattern_set_free(pfa_pattern_set* set);

// Getters. Buffers are 260 bytes unless said.
int32_t pfa_get_host(const pfa* h, char* buf);    // 32 bytes
int32_t pfa_get_device(const pfa* h, char* buf);  // 32 bytes
int32_t pfa_get_dos_path(const pfa* h, char* buf);
int32_t pfa_get_base_name(const pfa* h, char* buf);
int32_t pfa_get_extension(const pfa* h, char* buf);
int32_t pfa_get_obj_type(const pfa* h);
int32_t pfa_get_version(const pfa* h);
int32_t pfa_get_string_version(const pfa* h, char* buf);
int32_t pfa_get_encode(const pfa* h);
int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type);
int32_t pfa_get_neutral_location(const pfa* h, char* buf, int32_t* type);
int32_t pfa_get_full_wname(const pfa* h, char16_t* buf);
int32_t pfa_get_file_wname(const pfa* h, int32_t flags, char16_t* buf);
int32_t pfa_get_wbase_name(const pfa* h, char16_t* buf);
int32_t pfa_get_wextension(const pfa* h, char16_t* buf);
int32_t pfa_get_wlocation_string(const pfa* h, char16_t* buf, int32_t* type);
int32_t pfa_get_dir_cache_name(const pfa* h, char* buf);
int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* type, char16_t* base, char16_t* ext,
                        int32_t* version);

// Setters.
int32_t pfa_set_subclass(pfa* h, int32_t value);
int32_t pfa_set_wextension(pfa* h, const char16_t* text);
int32_t pfa_set_wbase_name(pfa* h, const char16_t* text);
int32_t pfa_set_wlocation(pfa* h, const char16_t* text, int32_t type);
int32_t pfa_set_remote_mounted(pfa* h, int32_t on);
int32_t pfa_set_mark(pfa* h, int32_t on);
int32_t pfa_set_hidden(pfa* h, int32_t on);
int32_t pfa_set_instance_flag(pfa* h, int32_t on);
// The directory entry index a directory read attaches.
int32_t pfa_set_dir_entry_index(pfa* h, int32_t index);
int32_t pfa_get_dir_entry_index(const pfa* h, int32_t* index);

// Predicates: 0 for an invalid handle unless said.
int32_t pfa_is_open(const pfa* h);
int32_t pfa_is_dir(const pfa* h);
int32_t pfa_has_private_part(const pfa* h);
int32_t pfa_loc_is(const pfa* h, int32_t type);
int32_t pfa_get_mark(const pfa* h);
int32_t pfa_get_hidden(const pfa* h);
int32_t pfa_get_instance_flag(const pfa* h);
int32_t pfa_remote_mounted_flag(const pfa* h);
int32_t pfa_is_remote_mounted(const pfa* h);
int32_t pfa_is_on_local_host(const pfa* h);
int32_t pfa_can_be_cur_dir(const pfa* h);
int32_t pfa_loc_is_case_sensitive(const pfa* h);
int32_t pfa_loc_is_transient(const pfa* h);
int32_t pfa_loc_uses_versions(const pfa* h);
int32_t pfa_loc_versioning_bit4(const pfa* h);
int32_t pfa_loc_versioning_bit1(const pfa* h);
int32_t pfa_loc_versioning(const pfa* h);
int32_t pfa_loc_allows_cdx(const pfa* h);
int32_t pfa_loc_property5_true(const pfa* h);
int32_t pfa_is_server_loc(const pfa* h);
int32_t pfa_is_server_workspace(const pfa* h);
int32_t pfa_is_server_group1(const pfa* h);
int32_t pfa_is_server_group2(const pfa* h);
int32_t pfa_is_server_group3(const pfa* h);
int32_t pfa_is_server_group3_workspace(const pfa* h);
int32_t pfa_same_location(const pfa* h, const pfa* other);
int32_t pfa_compare(const pfa* h, const pfa* other);
int32_t pfa_has_subclass(const pfa* h);
int32_t pfa_has_content_hints(const pfa* h, int32_t* out);
int32_t pfa_hints_type_is_4(const pfa* h);

// Location calls.
int32_t pfa_get_property(const pfa* h, int32_t number, char** value);
int32_t pfa_get_file_subclass_quickly(const pfa* h, int32_t* value);
int32_t pfaloc_ugc_tag_control(pfa* h, void* value, int32_t argument);
int32_t pfa_get_2nd_content_msg(pfa* h, void* first, void* second, void* third, int32_t* out, void* further);
// The location's answer; when it fails on the standard file system in
// debug mode 58467, a made-up list of three names whose texts and arrays
// the caller frees (memmgr_freemem).
int32_t pfa_get_content_names(pfa* h, char*** names, int32_t** kinds, int32_t* count, void** out);
int32_t pfa_get_server_wname(const pfa* h, char16_t* buf);
int32_t pfa_attach_stream(pfa* h, FILE* stream);
pfa* pfa_new_from_stream(FILE* stream);
int32_t pfa_discouraged_rel_from_file(pfa** h);

// Content hints.
int32_t pfa_set_content_hints(pfa* h, const char16_t* model_name, int32_t dependency, int32_t flags,
                              const char16_t* category, int32_t count, const pfa_hint_property* properties);
int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, void** properties);

#ifdef __cplusplus
}
#endif
