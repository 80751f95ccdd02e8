// Unique temporary file names on the Windows location.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Temporary names. Out holds FILEUTIL_DIR_BUF bytes (units): 1 and a name
// that did not exist when it was tested, in which the last element past the
// prefix has only lower-case letters, digits, '_' and '-'; 0 for a null out
// or when 1024 candidates fail. The generator (btk_tempnam) is given the
// directory and puts its names there when it serves, else in "TMP"'s
// folder, else in the system's; the environment is left alone.
int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out);

#ifdef __cplusplus
}
#endif
