// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pending_p29_parse.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/fileaccess/pfafs.h"

#ifdef __cplusplus
extern "C" {
#endif

// These calls split wide names, read or set parts of a file handle, and list directories, with 0
// meaning success. A listing needs pfa_open_dir first, then pfa_dir_read_next on the same handle
// until it returns 5.
int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* loc_type, char16_t* base,
                        char16_t* extension, int32_t* version);

struct pfa;
int32_t pfa_put_version(struct pfa* h, int32_t version);
int32_t pfa_get_base_name(const struct pfa* h, char* buffer);
int32_t pfa_get_extension(const struct pfa* h, char* buffer);
int32_t pfa_get_full_wname(const struct pfa* h, char16_t* buffer);
int32_t pfa_open_dir(struct pfa* dir);
int32_t pfa_dir_read_next(struct pfa* dir, struct pfa* entry);

#ifdef __cplusplus
}
#endif
