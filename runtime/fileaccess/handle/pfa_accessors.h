// Reading and changing a handle without touching its fields: the getters
// of the location strings, name parts, type, version and encoding; the
// setters of type, version, location and flags that keep the name's
// components consistent; the questions put to the handle's location; the
// content hints; the name parser's private-part switch; and the pattern
// sets with which a directory scan filters names. Results are file access
// status codes unless said; an invalid handle is a null one or one without
// the magic.
// The functions of this kind that another service of the layer defines
// are declared in that service's header.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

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

int32_t pfa_put_version(pfa* h, int32_t version);
int32_t pfa_put_string_version(pfa* h, const char* text);
int32_t pfa_set_location(pfa* h, const char* text, int32_t type);
int32_t pfa_put_loc_type(pfa* h, int32_t type);
int32_t pfa_supports_ugc_tag_hints(pfa* h);
int32_t pfaloc_put_ugc_tag_hints(pfa* h, int32_t count, const char16_t** tags);

int32_t pfa_get_obj_type(const pfa* h);
int32_t pfa_get_version(const pfa* h);
int32_t pfa_get_string_version(const pfa* h, char* buf);
int32_t pfa_get_encode(const pfa* h);
int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type);
int32_t pfa_get_neutral_location(const pfa* h, char* buf, int32_t* type);

// Setters.
int32_t pfa_set_subclass(pfa* h, int32_t value);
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
int32_t pfa_has_subclass(const pfa* h);
int32_t pfa_has_content_hints(const pfa* h, int32_t* out);
int32_t pfa_hints_type_is_4(const pfa* h);

int32_t pfa_get_file_subclass_quickly(const pfa* h, int32_t* value);
int32_t pfaloc_ugc_tag_control(pfa* h, void* value, int32_t argument);
int32_t pfa_get_2nd_content_msg(pfa* h, void* first, void* second, void* third, int32_t* out, void* further);
// The location's answer; when it fails on the standard file system in
// debug mode 58467, a made-up list of three names whose texts and arrays
// the caller frees (memmgr_freemem).
int32_t pfa_get_content_names(pfa* h, char*** names, int32_t** kinds, int32_t* count, void** out);

// Content hints.
int32_t pfa_set_content_hints(pfa* h, const char16_t* model_name, int32_t dependency, int32_t flags,
                              const char16_t* category, int32_t count, const pfa_hint_property* properties);
int32_t pfa_get_content_hints(const pfa* h, const char16_t** model_name, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, void** properties);

#ifdef __cplusplus
}
#endif
