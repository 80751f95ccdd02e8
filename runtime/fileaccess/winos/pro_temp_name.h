// Unique temporary file names on the Windows location.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Temporary names. Out holds FILEUTIL_DIR_BUF bytes (units): 1 and a name
// that did not exist when it was tested, in which the last element past the
// prefix has only lower-case letters, digits, '_' and '-'; 0 for a null out
// or when 1024 candidates fail. The name is in the directory when it is a
// folder this process may write to, else in "TMP" or the system's
// temporary folder when those are closed to other users (see _tempnam);
// the environment is never changed.
int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out);

#ifdef __cplusplus
}
#endif
