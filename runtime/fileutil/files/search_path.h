// Search paths by key and the error log.
#pragma once
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Units of one directory of a search path, terminator included; also the
// output of search_path_find.
enum { SEARCH_PATH_DIR_UNITS = 260 };

// Adds the directory to the list of the key (1 to 7) unless it is there:
// 1; 0 for another key and for a directory of 260 units or more.
int32_t search_path_add(int32_t key, const char16_t* directory);
// 1 when the directory was in the key's list and is removed, else 0.
int32_t search_path_remove(int32_t key, const char16_t* directory);
// 1 with the full name of the file in the first directory of the key's
// list where it exists (into out, when given), else 0.
int32_t search_path_find(const char16_t* file_name, int32_t key, char16_t* out);
// Opens the file for reading where its name points, else where the key's
// search path finds it; null when neither opens. With report set, a file
// found nowhere is told on the console and appended to the error log,
// which is closed again.
FILE* search_path_open(const char16_t* file_name, int32_t key, int32_t report);
// Appends the message as it is to "msgerror.txt" in the current directory,
// opening it when it is closed: 1, or 0 when it cannot be opened (traced
// once per process). Every call sets the logged flag.
int32_t msg_append_error(const char16_t* message);
int32_t msg_error_logged(void);
void msg_clear_error_logged(void);
// Closes the log: the status of pfa_dispose, 0 when it is not open.
int32_t msg_close_error_log(void);

#ifdef __cplusplus
}
#endif
