// Internal to runtime/fileutil: the steps the name parsers share.
#pragma once
#include <stdint.h>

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
// Finds "<generic>" closing a base name with at most 31 units between the
// brackets: 1 and the positions of both, else 0.
int32_t fileutil_find_instance(const char16_t* base, const char16_t** open, const char16_t** close);
