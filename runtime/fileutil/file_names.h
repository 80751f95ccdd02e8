// File names by their text: splitting and composing names, instance
// names in brackets, special characters, versions and extensions.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/fileutil.h"

#ifdef __cplusplus
extern "C" {
#endif

// Splits a narrow file name ("dir\name.ext.ver" or "name.ext;ver") into
// process-wide buffers, overwritten by the next call; each given out
// pointer gets its buffer when that part is non-empty, else null. 11 when
// the name is over 260 bytes or a part over its buffer (39, 39 and 31 bytes
// for name, extension and version): nothing is changed then.
int32_t split_file_name(const char* name, char** directory, char** base, char** extension, char** version);

// Composes "\\host\drive\dir\name.ext.ver" or "drive:\dir\name.ext.ver" into
// out (260 bytes). A missing drive is the current one, a missing directory
// the current one, a relative one made full. 3 for a null out; 11 when the
// current or full directory cannot be had; 1 when the result would take 260
// bytes or more. Out is empty after a failure.
int32_t build_full_name(const char* host, const char* drive, const char* directory, const char* name,
                        const char* extension, int32_t version, char* out);

// Splits a wide path into host and share ("\\host\share"), device ("c:"),
// directory (with its last delimiter), name, extension and version. Every
// given out (264 units each) is written; a null path or one over 263 units
// gives empty parts and version 0.
void split_path_w(const char16_t* path, char16_t* host, char16_t* device, char16_t* directory, char16_t* name,
                  char16_t* extension, int32_t* version);

// Cuts a version suffix (after the last ';', else the last '.') off the
// text: *version gets the number (0 without one or when it is beyond the
// range of an int) and base (as long as text) the text before the mark, or
// the whole text when the version is 0.
void split_version_w(const char16_t* text, int32_t* version, char16_t* base);

// Shortens a wide path of at most 263 units to width characters for a list
// of recent files, "..." standing for middle directories. 1 when shortened;
// 0 when the path fits (out = the path) or the input is invalid (out not
// written). Out holds 264 units.
int32_t mru_short_label(const char16_t* path, char16_t* out, int32_t width);

// Longest narrow name split_instance_name takes.
enum { FILEUTIL_INSTANCE_NAME_MAX = 271 };
// Splits "inst<generic>" into model = "generic" and instance = "inst" when
// the first '>' after the first '<' ends the name; otherwise model = the
// whole name and instance = "". Each output needs room for the name, and
// either may be the name itself. 92 when any argument is null, 11 for a
// name over 271 bytes (the outputs given are emptied, unless one is the
// name); else 0.
int32_t split_instance_name(const char* name, char* model, char* instance);

// Splits a wide name at its last '.': base = the text before it, extension
// = the text after it ("" without a dot; ".x" gives "" and "x"). Either
// output may be null or the name itself; each needs room for the name. 92
// for a null name (the outputs given are emptied); else 0.
int32_t split_name_ext_w(const char16_t* name, char16_t* base, char16_t* extension);

// The characters that send a name to the file access layer's parser
// ('.', '@', ';', '/', '[', ']', '\', '$', '<', '>', '~', '!', '(', ')', ':',
// some of them more than once).
extern const char16_t special_name_chars[FILEUTIL_SPECIAL_CHAR_COUNT];
// 1 when the unit is one of special_name_chars, else 0.
int32_t is_special_name_char(char16_t unit);
// 1 when any unit of the name is special; 0 otherwise and for null.
int32_t name_has_special_chars(const char16_t* name);
// 1 when the narrow name holds any of \ / : * ? " < > |; 0 otherwise and
// for null.
int32_t has_forbidden_filename_chars(const char* name);

// 1 when a '<' in the last element of the name has a '>' after it; 0
// otherwise and for null.
int32_t has_instance_part(const char16_t* name);
// Takes the first "<...>" of the last element out of the name: rest = the
// name without it, bracketed = the text between (261 units each; either may
// be null). 11 for a '<' without '>', a stray '>' left in the rest or a name
// over 260 units (outputs empty); else 0.
int32_t cut_instance_brackets(const char16_t* name, char16_t* rest, char16_t* bracketed);

// Composes "dir\inst<generic>.ext.ver" into out (260 units); any part may
// be null or empty, an instance equal to the generic name is left out. 92
// for a null out; 1 (out empty) when the result would take 260 units or
// more; else 0.
int32_t build_model_filename(const char16_t* directory, const char16_t* instance, const char16_t* generic,
                             const char16_t* extension, const char16_t* version, char16_t* out);
int32_t build_instance_name(const char16_t* instance, const char16_t* generic, char16_t* out);
// As build_instance_name with the lower-case extension of the model file
// type (-1 for none).
int32_t build_instance_filename(const char16_t* instance, const char16_t* generic, int32_t type, char16_t* out);

// Directory (up to the last '\', or empty), name (up to its first point, a
// point in first position not counted) and extension (from that point on,
// version included); any output may be null. 0.
int32_t split_dir_name_ext_w(const char16_t* path, char16_t* directory, char16_t* name, char16_t* extension);
// Copies the name to out (when they differ) and, in the file-name part
// after the last '\': cuts at the point after the first one that does not
// lead it ("a.prt.3" gives "a.prt"); cuts at its first point. 1, or 0 for a
// null argument.
int32_t strip_version_w(const char16_t* name, char16_t* out);
int32_t strip_extension(const char* name, char* out);
int32_t strip_extension_w(const char16_t* name, char16_t* out);
// Copies the name to out and cuts a numeric last suffix of the file-name
// part (".12"; a bare "." counts as 0): the number, else 0 with nothing cut.
// A name ending in '\' loses it and gives 0.
int32_t strip_version_number(const char* name, char* out);
// Copies the name to out with the part after the last '\' or '/' in lower
// case. 1, or 0 for a null argument.
int32_t lowercase_file_part_w(const char16_t* name, char16_t* out);
// The second point of the whole name (directories included), or null.
char16_t* find_second_point_w(const char16_t* name);

#ifdef __cplusplus
}
#endif
