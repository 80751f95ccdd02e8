// Names split into directory, base name, extension and version with the
// file access layer's parser, into caller buffers or process-wide ones.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Splits a name with the file access layer's parser into caller buffers
// (directory and extension 260 units, name 66, version text 12; any may be
// null): a name without special characters is all name, whatever its
// length. 100 when the layer cannot parse it or the base name is over 65
// units (directory and extension are then already written); else 0.
int32_t parse_filename_buffer(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                              char16_t* version);

// As parse_filename_buffer, into process-wide buffers as parse_os_filename
// gives them; 11 for a name over 260 units.
int32_t parse_filename(const char16_t* name, char16_t** directory, char16_t** base, char16_t** extension,
                       char16_t** version);

// parse_filename_buffer into the outputs given; 1 whatever it answers.
int32_t split_filename_w(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                         char16_t* version);

#ifdef __cplusplus
}

// The steps the name parsers of runtime/fileutil/files share with
// parse_filename_buffer.
// pfa_split_wname without the location type, a version after ';' read as
// one after '.'.
int32_t fileutil_split_wname(const char16_t* name, char16_t* directory, char16_t* base, char16_t* extension,
                             int32_t* version);
// Splits a name with the file access layer's parser: 100 with "couldn't
// parse" or "name too long" (a base name over 65 units) reported under the
// reporter's name. Base holds 261 units.
int32_t fileutil_split_base(const char* reporter, const char16_t* name, char16_t* directory, char16_t* base,
                            char16_t* extension, int32_t* version);
// The version number as text, empty for 0; out may be null.
void fileutil_version_text(int32_t version, char16_t* out);
#endif
