// Names: parsing a name into a handle, full and relative names, the current
// and home directories, and the properties of named files.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new directory handle on h's location (components 0 to 2 and the
// location type); null on failure.
pfa* pfa_new_location_dir(const pfa* h);
// Resets target to a new handle on source's location, made a directory:
// 0, 9 when either handle is invalid.
int32_t pfa_reset_to_location_dir(const pfa* source, pfa* target);
// The current-directory handle as stored (null before it is made), and
// filling it from a handle; the handle is made when missing.
pfa* pfa_cur_dir_handle(void);
void pfa_set_cur_dir_handle(const pfa* h);
// Sets the object type: 0, 11 for an invalid handle.
int32_t pfa_put_obj_type(pfa* h, int32_t type);
// Parses a name into the handle: 0, 9 for a null or too long name, 11 for
// an invalid handle.
int32_t pfa_parse_to_pro_file(pfa* h, const char* name);
// A handle parsed from the name, not opened; null when the name does not
// parse, is too long, or no memory.
pfa* pfa_new_from_name(const char* name);
// The same from a wide name, converted to narrow first.
pfa* pfa_new_from_wname(const char16_t* name);
// A handle of a directory: '/' is added to a name without a final delimiter.
pfa* pfa_new_dir_from_name(const char* name);
// The access test of pfa_access with a letter-case rule (not looked at
// yet): -1 for an invalid handle.
int32_t pfa_access_low(pfa* h, int32_t mode, int32_t case_rule);
// Clears the write bits 0222, or sets them when writable is non-zero.
int32_t pfa_make_file_read_only(pfa* h, int32_t writable);
// The size in bytes of the file the handle names, into *size: 0; 11 for an
// invalid handle or a null output; 7 when the file cannot be asked.
int32_t pfa_get_file_size(pfa* h, int32_t* size);
// The full name into out (260 bytes): 0, or 11 for an invalid handle.
int32_t pfa_get_full_name(const pfa* h, char* out);
// Whether the file the handle names may be used in the mode (0 exists, 1
// run, 2 written, 4 read), from its mode bits: 1 yes, 0 no. Least form on
// the standard file system: no locations, no case rule; mode 1 asks a
// regular file.
int32_t pfa_access(pfa* h, int32_t mode);
// Handles made from names (not opened): null when no handle could be made
// or the name does not parse, nothing then stays allocated. Wide names
// that do not fit in 260 bytes as narrow text are refused.
pfa* pfa_new_from_name_no_probe(const char* name);
pfa* pfa_new_relative_name(pfa* reference, const char* name);
pfa* pfa_new_relative_wname(pfa* reference, const char16_t* name);
pfa* pfa_new_dir_from_wname(const char16_t* name);
pfa* pfa_new_parent_dir(pfa* h);
// A copy of h with the name parsed relative to it, the object type (unless
// -1), made absolute, and content hints naming h's base name and extension.
pfa* pfa_new_dependent(pfa* h, const char* name, int32_t type, int32_t hint_flags);
// Wide names: made absolute (0; 9 with an empty output when the name does
// not parse), base name and extension lower-cased (0; 1 with the input
// copied when it does not parse), relative (1) or not.
int32_t pfa_absolute_wname(const char16_t* name, char16_t* out);
int32_t pfa_lowercase_wname(const char16_t* name, char16_t* out);
int32_t pfa_wname_is_relative(const char16_t* name);
int32_t pfa_put_obj_type_low(pfa* h, int32_t type, int32_t lower);
int32_t pfa_put_obj_type_keep_ext(pfa* h, int32_t type);
// The name parser's switch: while on, a name is cut at its first '|'
// before the location claim. set returns the previous value.
int32_t pfa_set_ignore_private_part(int32_t on);
int32_t pfa_get_ignore_private_part(void);
// Getters. Buffers are 260 bytes unless said.
int32_t pfa_get_host(const pfa* h, char* buf);    // 32 bytes
int32_t pfa_get_device(const pfa* h, char* buf);  // 32 bytes
int32_t pfa_get_dos_path(const pfa* h, char* buf);
int32_t pfa_get_device(const pfa* h, char* buf);  // 32 bytes
int32_t pfa_get_dos_path(const pfa* h, char* buf);
int32_t pfa_get_dos_path(const pfa* h, char* buf);
int32_t pfa_get_base_name(const pfa* h, char* buf);
int32_t pfa_get_extension(const pfa* h, char* buf);
int32_t pfa_get_full_wname(const pfa* h, char16_t* buf);
int32_t pfa_get_file_wname(const pfa* h, int32_t flags, char16_t* buf);
int32_t pfa_get_wbase_name(const pfa* h, char16_t* buf);
int32_t pfa_get_wextension(const pfa* h, char16_t* buf);
int32_t pfa_get_wlocation_string(const pfa* h, char16_t* buf, int32_t* type);
int32_t pfa_set_wextension(pfa* h, const char16_t* text);
int32_t pfa_set_wbase_name(pfa* h, const char16_t* text);
int32_t pfa_set_wlocation(pfa* h, const char16_t* text, int32_t type);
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
// Location calls.
int32_t pfa_get_property(const pfa* h, int32_t number, char** value);
int32_t pfa_get_server_wname(const pfa* h, char16_t* buf);
// The neutral data of h's location (mode 0xffff for all): drops h's record
// and, when the host has data for the type and the location provides it,
// attaches a new one. The location's status, or 0.
int32_t pfa_collect_nd_record(pfa* h, int32_t mode);
int32_t pfa_collect_nd_record_all(pfa* h);
// Keeps the values for h's location, which gets them when h is released or
// flushed; nothing when the location cannot take them or count is 0.
void pfa_put_neutral_data(pfa* h, int32_t count, void** values);
void pfa_flush_put_record(pfa* h);
// The previous setting; 91 from pfa_server_check when on and h lies on a
// server location, else 0.
int32_t pfa_set_server_check(int32_t on);
int32_t pfa_server_check(pfa* h);
// Makes target the parent directory of h: a file's directory (object type
// -5, version 0), or a directory's path without its last element. 11 for
// an invalid handle, 14 at a root, 2 for a path without elements.
int32_t pfa_get_parent_dir(pfa* h, pfa* target);
// target becomes the directory h joined with the relative text; 11 when h
// is not a directory.
int32_t pfa_dir_join_text(pfa* h, const char* relative, pfa* target);
// out becomes the path of directory b below directory a (a directory
// handle): 0; 1 when b does not lie below a; 11 for handles that are not
// two directories of one location type.
int32_t pfa_dir_relative_to(pfa* a, pfa* b, pfa* out);
// The relative path text from directory d to t into out (260 bytes): 0;
// 4 with t's full name when no relative path exists; 6 when too long; 9
// for bad arguments.
int32_t pfa_generate_relative_path(pfa* d, pfa* t, char* out);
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
// The directories the host's "PDM_WORKSPACE" and "PDM_COMMONSPACE" stand
// for, into out (260 units): 0, or 4 when none is known.
int32_t pfa_get_pdm_workspace(char16_t* out);
int32_t pfa_get_pdm_commonspace(char16_t* out);
// 1 when the path begins with either directory.
int32_t pfa_in_pdm_space(const char16_t* path);
// Points other at the commonspace when h lies in the workspace, or the
// reverse; 1 when it did.
int32_t pfa_swap_pdm_space(const pfa* h, pfa* other);
// Location strings (methods PfaGetLocationString, PfaGetNeutralLocation):
// the handle, a text buffer, the 16-bit length of the text already in it
// (in/out) and the buffer's size. Pieces are appended; the first that does
// not fit ends the text there. 0.
int32_t pfafs_get_location_string(pfa* h, void* buf, void* len, int16_t size);
int32_t pfafs_get_neutral_location(pfa* h, void* buf, void* len, int16_t size);
int32_t pfaunc_get_location_string(pfa* h, void* buf, void* len, int16_t size);
int32_t pfaunc_get_neutral_location(pfa* h, void* buf, void* len, int16_t size);
// The neutral form of the handle's path appended to buf: "/" for the root,
// the path with ".." folded and a trailing '/', or "|" when there is no
// path but a host or device. 1 when it fitted.
int32_t pfafs_neutral_path(const pfa* h, char* buf, int16_t* len, int16_t size);
// Folders and parents. 12 (PFA_E_EXIST) for a folder, else 0.
int32_t pfafs_is_folder(pfa* h);
int32_t pfaunc_is_folder(pfa* h);
// Parent of a name at a root: 0 with the parent made, 1 when the name is
// not at a root, 14 (PFA_E_ROOT_DIR) when the root has no parent.
int32_t pfafs_make_parent(pfa* h, pfa* parent);
int32_t pfaunc_make_parent(pfa* h, pfa* parent);
// 1 when the UNC handle has a path.
int32_t pfaunc_disallows_cdx(pfa* h);
// Name tests for the parser and the current directory.
// 1 for a type-1 handle with a drive and a path that does not begin at the
// drive's root ("d:x"), which resolves against that drive's own current
// directory.
int32_t pfafs_is_drive_relative(pfa* h);
// A name that begins with exactly one '/' or '\' gets the device of the
// reference handle (or of the current directory) and ':' in front, in
// place, when the whole stays below 260 characters: 1 when rewritten.
int32_t pfafs_add_current_drive(char* name, pfa* reference);
// The length (an int32_t) is passed by address.
int32_t pfafs_truncate(pfa* h, pfa_stream* s, void* length);
int32_t pfafs_unc_truncate(pfa* h, pfa_stream* s, void* length);

#ifdef __cplusplus
}
#endif

// The narrow text into buf (260 units): 0; 1 with buf empty when it does
// not convert or fit.
int32_t pfa_widen_name(const char* text, char16_t* buf);
