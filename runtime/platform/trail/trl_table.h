// The table of trail variables as its rows, for readers outside the
// definitions (tests and the fuzz target), and a reset of the table.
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

// Frees the table and the listing: the state of a process that has defined
// nothing. For tests and the fuzz target only.
extern "C" void trl_reset_variables(void);
