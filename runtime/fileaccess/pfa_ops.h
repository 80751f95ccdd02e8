// Whole-object operations on handles: directories made, deleted, moved and
// copied as trees; files renamed, deleted, copied and moved by version;
// temporary names; streams copied.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Creates the directory and its missing parents: 12 when it exists, 7 when
// the parent is not writable, 9 for a handle that is no directory.
int32_t pfa_make_dir(pfa* h);
// A new temporary directory, mode 0700.
int32_t pfa_make_temp_dir(pfa* h);
// Refuses the current directory, a root and an open handle (8); with
// recursive the whole tree must be removable before anything goes (7).
int32_t pfa_delete_dir(pfa* h, int32_t recursive, int32_t itself, int32_t force);
// Mode 0 moves, 1 copies; a target that exists receives the source inside
// it. A failed copy removes what it made.
int32_t pfa_move_or_copy_dir(pfa* source, pfa* target, int32_t mode);
int32_t pfa_copy_dir(pfa* source, pfa* target);
// Mode 0 plain, 1 the latest version, 2 to the next free version of the
// new name, 3 every version (2 when there is none, 7 when its folder cannot
// be listed; the handle is then left as it was).
int32_t pfa_rename_file(pfa* h, const char* new_name, int32_t mode);
// Turns the chunk of *count bytes into the bytes to write (in place).
typedef int32_t (*pfa_copy_filter_fn)(char* chunk, int32_t* count);
// Copies an open source to an open target in chunks of the source's size
// (4 KiB to 4 MiB) and closes the source.
int32_t pfa_copy_stream(pfa* source, pfa* target, pfa_copy_filter_fn filter);
int32_t pfa_copy_open_streams(pfa* source, pfa* target);
int32_t pfa_truncate_file(pfa* h, int32_t length);

// Method wrappers of the browser, user-interface and detail families.
// Top-level folders of every registered type (14 down to 1) and the
// manager's: 0 with a list of 8-byte items, else 2 and no list.
int32_t pfa_top_level_folders(void** list, void* argument);
// Null outputs are the wrapper's own; an icon name over 31 characters is
// emptied with a report.
int32_t pfa_get_ui_info(pfa* h, pfa* second, void* out1, void* out2, char* icon, int32_t* out4);
int32_t pfa_top_parent_name(pfa* h, void* out);
int32_t pfa_browser_config_vals(void* p, void* a, void* b);
// Shortcuts of the registered types (14 down to 1) or of the 14 listed
// types in order: two new lists for the methods, and the names each type
// adds (to a list of texts it receives) made handles appended to *handles.
int32_t pfa_browser_shortcuts(void* p, void** out1, void** out2, pfa*** handles, const int32_t* types);
int32_t pfa_dir_allowed_disp_modes(pfa* h, void* p, void* q);
int32_t pfa_dir_num_detail_columns(pfa* h, void* p);
int32_t pfa_dir_get_column_info(pfa* h, void* p, int32_t column, void* a, void* b, void* c, void* d);
int32_t pfa_dir_get_entry_info(pfa* h, pfa* entry, int32_t a, int32_t b, int32_t c, void* p, void* q, void* last);
int32_t pfa_dir_rls_entry_info(pfa* h, void* p);
int32_t pfa_dir_has_detail_configs(pfa* h, void* p, void* q);
int32_t pfa_dir_get_detail_configs(pfa* h, void** out1, void** out2, void* p, void* q);
int32_t pfa_dir_set_detail_config(pfa* h, void* p, void* q);
// Calls type i's method for each non-null entry i of the 15.
int32_t pfa_dir_free_detail_config_data(void** data);
int32_t pfa_get_properties_url(pfa* h, char** out);
int32_t pfa_loc_uses_inst_index(pfa* h);
// In run mode 58467 types 134 and 539 answer their fixed categories.
int32_t pfa_dir_get_categories_for_type(pfa* h, int32_t a, int32_t type, int32_t c, void** list, int32_t* flag);

#ifdef __cplusplus
}
#endif
