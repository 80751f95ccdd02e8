// Names of handles: setting the base name, whether a name is absolute, the
// file-name part of a full name, and joining a relative path to a
// directory.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

// Name flags: the parts of a full name.
#define PFA_NAME_HOST 0x1
#define PFA_NAME_DEVICE 0x2
#define PFA_NAME_PATH 0x4
#define PFA_NAME_BASE 0x8
#define PFA_NAME_EXT 0x10
#define PFA_NAME_VERSION 0x20
#define PFA_NAME_PRIVATE 0x40

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the base name (releasing attached data); a status.
int32_t pfa_set_base_name(pfa* h, const char* text);
// 1 when the name does not depend on a current directory.
int32_t pfa_is_absolute(pfa* h);
// The parts of the name that the flags select, without location, into
// out (260 bytes): 0; 11 invalid; 6 when it does not fit.
int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out);
// target's location becomes base's directory joined with the relative
// text; 9 when base is not a directory.
int32_t pfa_join_rel_path(pfa* base, pfa* target, const char* relative);

#ifdef __cplusplus
}
#endif
