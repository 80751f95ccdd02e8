// Calls into attached data and name components whose owners land beside
// this code.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

void attr_list_copy(attr_list* from, attr_list* to, void* new_owner);
void attr_list_free(attr_list* list);
int32_t pfa_copy_location(pfa* h, pfa* target);
int32_t pfa_get_nd_record(pfa* h, int32_t* count, void*** items, char16_t** made_name, char16_t** generic_name,
                          int32_t* type, char** file_name);

#ifdef __cplusplus
}
#endif
