// Least stand-ins until their owners land.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t pfafs_is_version_number(const char16_t* text);
int32_t pfafs_strip_version(const char* path, char* out);
int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* loc_type, char16_t* base,
                        char16_t* extension, int32_t* version);

struct pfa;
int32_t pfa_set_location(struct pfa* h, const char* text, int32_t type);
int32_t pfa_parse_name_raw(struct pfa* h, int32_t type, const char* name);
int32_t pfa_is_on_local_host(struct pfa* h);
int32_t pfa_put_version(struct pfa* h, int32_t version);
int32_t pfa_get_base_name(const struct pfa* h, char* buffer);
int32_t pfa_get_extension(const struct pfa* h, char* buffer);
int32_t pfa_set_extension(struct pfa* h, const char* text);
int32_t pfa_get_full_name_flags(const struct pfa* h, char* out, int32_t lower);
int32_t pfa_get_full_wname(const struct pfa* h, char16_t* buffer);
int32_t pfa_open_dir(struct pfa* dir);
int32_t pfa_dir_read_next(struct pfa* dir, struct pfa* entry);

#ifdef __cplusplus
}
#endif
