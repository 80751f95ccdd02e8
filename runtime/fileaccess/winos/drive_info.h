// One drive's information, and a remote name split into server and share.
#pragma once
#include <stdint.h>

#include "runtime/fileutil/drives.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 with the record filled, 4 for a drive without a root directory. full
// asks the volume names of removable and network drives too.
int32_t get_drive_info(char letter, drive_info* info, int32_t full);
// A connection's remote name split after its first two characters at the
// next '': server before it, share after it (each 260 bytes, both empty
// when there is no such ''); 1 when split.
int32_t drive_remote_split(const char* remote, char* server, char* share);

// Appends a record per drive the user may see to the xarray at array
// (address of its pointer); the array's count after.
int32_t list_drives(void* array);

#ifdef __cplusplus
}
#endif
