// File names parsed and composed through the file access layer.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/versions/name_split.h"
#include "runtime/fileutil/fileutil.h"

#ifdef __cplusplus
extern "C" {
#endif

// Splits a name by itself: directory up to the last '\' ('/' is ordinary),
// name up to the first '.' (one leading dot belongs to the name), extension
// up to a further '.' (else a ';'), version after it. A version that is no
// number ("a.b.c") makes the whole rest the name. Each given out pointer
// gets its process-wide buffer (overwritten by the next call) when the part
// is non-empty, else null. 92 for a null name; 11 for one over 260 units
// (nothing is changed then); else 0.
int32_t parse_os_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                          char16_t** version);

// As parse_filename_buffer, the base name split further: "inst<generic>"
// gives the instance and the model name when the '>' ends the base name and
// the generic name has at most 31 units; otherwise the model name is the
// whole base name.
int32_t generic_parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* instance, char16_t* model,
                                      char16_t* extension, char16_t* version);
// A model name into directory, instance, model name (32 units each for the
// names) and extension, and the version number. 92 for a null name; 11 when
// the layer cannot parse it; 1 for a model name of 32 units or more, a base
// name over 65 units or an instance name of 32 or more, and for an
// extension over 3 units when the extension is asked for; 100 for an
// instance on a type other than assembly or part.
int32_t parse_model_name(const char16_t* name, char16_t* directory, char16_t* instance, char16_t* model,
                         char16_t* extension, int32_t* version);
// The instance name of a model name, else its model name, into out (32
// units). 92 for a null out; else the status of parse_model_name (out empty
// on failure).
int32_t model_or_instance_name(const char16_t* name, char16_t* out);

// directory + name + "." extension + ".version" into out (260 units); a
// directory without a trailing delimiter is normalised by the file access
// layer for the location type (-1 any). The name may be out itself. 0 for
// a null out and when the parts (an extension counting its point, even an
// empty one) reach 260 units; a version that does not fit is left off.
int32_t compose_file_path(const char16_t* directory, int32_t loc_type, const char16_t* name, const char16_t* extension,
                          int32_t version, char16_t* out);
int32_t compose_file_path_no_ext(const char16_t* directory, int32_t loc_type, const char16_t* name, int32_t version,
                                 char16_t* out);

// 1 when the name lies on this machine; 0 otherwise and for a name that
// does not parse.
int32_t filename_is_on_local_host(const char16_t* name);

// "\\host\drive$dir\name.version" or "drive:dir\name.version" into out (268
// units); without host and device, compose_file_path_no_ext. A missing
// drive is the current one, a missing directory the current one, a
// relative one made full. 0 for a null out, a sum of parts of 260 or more,
// and a result that would not fit out.
int32_t pro_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* directory,
                               const char16_t* name, int32_t version, char16_t* out);

int32_t pro_cat_full_path_name_ext(const char16_t* host, const char16_t* device, const char16_t* directory,
                                   const char16_t* name, const char16_t* extension, int32_t version, char16_t* out);

// The path of the generic model's file of an instance file name (the name
// itself for a generic model) into out (260 units): 0, or the parser's
// status (out untouched).
int32_t generic_file_path(const char16_t* file_name, char16_t* out);

// Splits "dir\inst<generic>.ext.ver" into pointers: instance and model
// into the operation's own buffers, directory, extension and version into
// those of parse_filename. Without an instance the model is the name. 11
// from the bracket checks, else the status of parse_filename.
int32_t parse_instance_filename(const char16_t* name, char16_t** directory, char16_t** instance, char16_t** model,
                                char16_t** extension, char16_t** version);

// As parse_instance_filename with the first '<' anywhere in the name, which
// the first '>' of the name must close.
int32_t parse_bracketed_filename(const char16_t* name, char16_t** directory, char16_t** instance, char16_t** model,
                                 char16_t** extension, char16_t** version);

#ifdef __cplusplus
}
#endif
