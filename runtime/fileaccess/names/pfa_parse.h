// Names of handles: parsing a text name into a handle (expansion of
// environment variables and '~', the location claim, the split into base
// name, extension, private part and version, the object type), building the
// full name back from the components, and resolving relative names against
// a directory.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Name flags: the parts of a full name.
#define PFA_NAME_HOST 0x1
#define PFA_NAME_DEVICE 0x2
#define PFA_NAME_PATH 0x4
#define PFA_NAME_BASE 0x8
#define PFA_NAME_EXT 0x10
#define PFA_NAME_VERSION 0x20
#define PFA_NAME_PRIVATE 0x40

#define PFA_NAME_LOCATION (PFA_NAME_HOST | PFA_NAME_DEVICE | PFA_NAME_PATH)
#define PFA_NAME_ALL 127

// Directory modes of a parse: ask the location whether an existing folder
// has the name, do not ask, the name names a directory.
#define PFA_PARSE_ASK_FOLDER (-1)
#define PFA_PARSE_NO_FOLDER 0
#define PFA_PARSE_DIR 1

// Base names of this length or more are refused by types whose maximum is
// not above it.
#define PFA_LONG_NAME 32

// The wide name record: fields in this order, widths fixed.
typedef struct pfa_name_record {
  char16_t base[80];
  char16_t ext[10];
  char16_t path[260];
  char16_t device[20];
  char16_t host[80];
  int32_t version;
} pfa_name_record;

#ifdef __cplusplus
extern "C" {
#endif

// Parsing. Statuses: 0; 4 a bad name; 9 bad input (a null name, one of 260
// bytes or more, the current-directory handle, an expansion that does not
// fit); 11 an invalid handle; a location's own code from the claim.
// pfa_parse_to_pro_file is pfa_parse_relative_to without a reference and
// with the directory mode PFA_PARSE_ASK_FOLDER.
int32_t pfa_parse_relative_to(pfa* h, pfa* reference, const char* name, int32_t dir_mode);
// The core parser alone: no expansion, drive completion, resolution or
// typing step. Location type -1 asks every type, 0 claims nothing.
int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name);
// A name read from a directory listing.
int32_t pfa_parse_dir_entry_name(pfa* h, int32_t type, const char* name, int32_t is_dir, int32_t upper_check);
// The core parser.
int32_t pfa_parse_PRIVATE_in_ctpfa(pfa* h, int32_t type, const char* name, int32_t copy, int32_t upper_check,
                                   int32_t is_dir);

// Expansion. $NAME (ended by '/', '\', '.', ']' or the end) becomes the
// variable's value; unset variables stay as written. 1, or 0 when the
// result would not fit the capacity (the output is cut at that '$').
int32_t pfa_expand_env_vars(const char* name, char* out, int32_t capacity);
// A leading "~" or "~/" becomes the home directory's full name: 1; 0 for
// "~user", no home directory or a result that does not fit.
int32_t pfa_expand_home(const char* name, char* out, int32_t capacity);
// Both expansions on a wide name (size in bytes): 1 with the expanded
// name; 0 with the name copied unchanged.
int32_t pfa_expand_wname(const char16_t* name, char16_t* out, int32_t size);

// Typing. pfa_resolve_entry_type types a handle of object type -4 (else
// 11) from its extension and, on this machine, asks the location whether
// it is a folder.
int32_t pfa_resolve_entry_type(pfa* h);
// Sets and returns the object type the extension gives for a base name of
// the length, bad or not.
int32_t pfa_type_from_extension(pfa* h, int32_t length, int32_t bad);
// A directory with a path and no base name: the last path element becomes
// the base name. A status.
int32_t pfa_dir_to_file_name(pfa* h, int32_t type);

// Full names into out (260 bytes). 0; 11 an invalid handle or null output;
// 9 when some but not all location bits are asked; 1 or 6 when a piece does
// not fit (out is then "").
int32_t pfa_get_full_name_flags(pfa* h, char* out, int32_t lower);
int32_t pfa_get_full_name_low(pfa* h, char* out, int32_t lower, int32_t flags);
int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out);
// Single location parts can be left out, on the standard file system only.
int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower);
// The slash form of the location, base name and extension, version.
int32_t pfa_get_neutral_name(pfa* h, char* out);
// 1 when the handle's names are folded to lower case.
int32_t pfa_case_rule(const pfa* h);

// 1 when the name does not depend on a current directory.
int32_t pfa_is_absolute(pfa* h);

// Relative names. pfa_parse_join: rel copied into target, resolved against
// base when it is a directory and target is not absolute (11 for bad
// handles or a base that is a file).
int32_t pfa_parse_join(pfa* base, pfa* rel, pfa* target);
// 4 a base without location; 14 a handle already absolute.
int32_t pfa_resolve_in_dir(pfa* base, pfa* h);
// Both handles must be directories (11).
int32_t pfa_make_absolute_in_dir(pfa* base, pfa* rel, pfa* target);
// target's location becomes base's directory joined with the relative
// text, ".." folded; 9 when base is not a directory, 14 above the root, 4
// when the result is too long.
int32_t pfa_join_rel_path(pfa* base, pfa* target, const char* relative);

// Components with their type rules; a status.
int32_t pfa_set_base_name(pfa* h, const char* text);
int32_t pfa_set_extension(pfa* h, const char* text);

#ifdef __cplusplus
}
#endif

// The typing step shared by the parser and the typing of listed names:
// types a handle of object type -4 by its extension; a kept type other
// than -4 wins over the extension's. With a directory mode other than 0 a
// handle on this machine becomes a directory when the mode is 1 or the
// location says an existing folder has the name. 0, or 11 for a handle not
// of type -4.
int32_t pfa_typing_step(pfa* h, int32_t dir_mode, int32_t kept);
