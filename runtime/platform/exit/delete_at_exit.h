// Files and folders registered for deletion at exit.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Registers a path for deletion at exit: an existing folder in the folders'
// list, anything else in the files'. 1, or 0 for a null or empty path or
// without memory. The list keeps its own wide copy.
int32_t pro_delete_at_exit(const char* path);
int32_t pro_delete_at_exit_w(const char16_t* path);
// Takes an exactly equal path off its list: 1, else 0.
int32_t pro_keep_at_exit(const char* path);
int32_t pro_keep_at_exit_w(const char16_t* path);
// Deletes the registered files in order (a read-only one made writable
// first), then removes the folders from the last to the first.
void pro_delete_registered_paths(void);
// Removes the folder: the removal's result; a folder that is not empty is
// reported ("dir %s is not empty") and kept.
int32_t SysRemoveDirAsyncSafe(const char16_t* path);

#ifdef __cplusplus
}
#endif
