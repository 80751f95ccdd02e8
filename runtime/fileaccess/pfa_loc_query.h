// Questions put to a handle and its location.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the handle lies on a server location.
int32_t pfa_is_server_loc(const pfa* h);
// 1 when the handle names a directory (object type -5).
int32_t pfa_is_dir(const pfa* h);
// 1 when the handle's location can hold a current directory.
int32_t pfa_can_be_cur_dir(const pfa* h);
// 1 when the location's names are case-sensitive.
int32_t pfa_loc_is_case_sensitive(const pfa* h);

#ifdef __cplusplus
}
#endif
