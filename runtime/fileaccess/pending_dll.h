// Attached-data key registration, declared here until its own header lands.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*attr_free_fn)(void* value);
typedef int32_t (*attr_copy_fn)(void* value, void** new_slot);
typedef int32_t (*attr_post_copy_fn)(void* value, void** new_slot, void* new_owner);

// When *slot holds -1, registers a key with the callbacks (any may be null)
// and stores it there; 1.
int32_t attr_kind_register_once(attr_free_fn free_value, attr_copy_fn copy, attr_post_copy_fn post_copy, int32_t* slot);

#ifdef __cplusplus
}
#endif
