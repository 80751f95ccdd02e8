// Shared by the trail-variable sources, their tests and their fuzz target:
// the table's row, its storage, the bounded expansion behind trl_expand_env
// and a reset of the table.
#pragma once
#include <stdint.h>

#include "runtime/platform/trail/trl_variables.h"

struct trl_row {
  char16_t name[TRL_NAME_MAX + 1];
  char16_t value[TRL_VALUE_MAX + 1];
};

// The table's data pointer (an xarray of rows), null until the first
// variable is defined.
trl_row* trl_table(void);
// Frees the table (the next definition makes a new one).
void trl_table_free(void);

// The text with its environment references expanded into out, which holds
// capacity units: 1 when the result and its terminator fit, else 0 with
// out holding an empty text. The text and out may not overlap.
int32_t trl_expand_env_into(const char16_t* text, char16_t* out, int32_t capacity);

// Frees the table and the listing: the state of a process that has defined
// nothing. For tests and the fuzz target only.
extern "C" void trl_reset_variables(void);
