// Process-wide file settings, the plain-file test and the image file type
// groups.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when a directory search for the name (with ".*" added when it has no
// point) finds a file, not a directory; 0 for a null or empty name, and for
// one that does not fit 80 bytes with what is added.
int32_t is_plain_file(const char* name);

// The process-wide values besides the quiet flag. file_setting_set and
// file_level_set return the value stored before; the level is kept within
// -1..9. file_mark_set returns the value; nothing reads it.
int32_t file_setting_set(int32_t value);
int32_t file_setting_get(void);
int32_t file_level_set(int32_t value);
int32_t file_level_get(void);
int32_t file_mark_set(int32_t value);

// The image file type groups: kind 0 (16 ids), 1 (13), 2 (12), 3 (12, the
// ids of kind 2 in a list of its own), 4 (4). 0 with the list and its
// count; 100 with null and 0 for another kind.
int32_t image_type_group(int32_t kind, const int32_t** list, int32_t* count);
// 1 when the id is in the kind's group; 0 otherwise and for another kind.
int32_t is_image_type_in_group(int32_t kind, int32_t type_id);

#ifdef __cplusplus
}
#endif
