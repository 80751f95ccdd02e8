// Shared by the trail-variable sources only (internal to
// runtime/platform/trail): the table's storage and the bounded expansion
// behind trl_expand_env.
#pragma once
#include <stdint.h>

#include "runtime/platform/trail/trl_table.h"

// Frees the table (the next definition makes a new one).
void trl_table_free(void);

// The text with its environment references expanded into out, which holds
// capacity units: 1 when the result and its terminator fit, else 0 with
// out holding an empty text. The text and out may not overlap.
int32_t trl_expand_env_into(const char16_t* text, char16_t* out, int32_t capacity);
