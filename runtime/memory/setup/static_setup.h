// The runner of the toolkit's static set-up and tear-down: it runs, in
// order, the steps of a table that it is handed, and at the tear-down the
// reverse steps of that same table. The table itself names the statics of
// every layer, so it lives above them all (runtime/memory/statics); the
// module runs the runner from one load-time constructor (after the
// plug-in's own statics) and its destructor, and test programs that need
// the loaded state from a test environment. Nothing relies on static
// initialisers of the archives. Every step is logged by name (static_log_internal.h).
#pragma once
#include <stdint.h>
#include "runtime/memory/setup/init_order.h"
#include "runtime/memory/setup/static_log_internal.h"

#ifdef __cplusplus
extern "C" {
#endif

// One step: the name the log gives it, and its work.
typedef struct btk_static_step {
  const char* name;
  void (*run)(void);
} btk_static_step;

// The steps of a set-up in the order they run, and those of its tear-down.
typedef struct btk_static_steps {
  const btk_static_step* set_up;
  int32_t set_up_count;
  const btk_static_step* tear_down;
  int32_t tear_down_count;
} btk_static_steps;

// Runs the set-up steps of the table once; a second call does nothing
// until the tear-down has run. 0.
int32_t btk_static_setup(const btk_static_steps* steps);

// Runs the tear-down steps of the table the set-up ran, when it has run;
// afterwards the set-up may run again.
void btk_static_teardown(void);

#ifdef __cplusplus
}
#endif
