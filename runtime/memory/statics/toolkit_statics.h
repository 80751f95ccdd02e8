// The table of the toolkit's static set-up and tear-down: the one ordered
// list of steps that builds the statics of every layer at load, and its
// reverse at unload. It sits above all the layers it names; the runner
// (runtime/memory/static_setup.h) takes it as data. The module and the
// test environments hand this one table to btk_static_setup.
//
// Order of the work: the base library, the unicode layer, the conversion
// table and the port table (nested start-ups behind the port table's
// hook); the stdio records; the running mode; the runtime state flags; the
// mutexes and the set of thread-safe statics; the shared empty strings and
// the character-type locale; the event kinds; Windows Sockets.
#pragma once
#include <stdint.h>

#include "runtime/memory/setup/static_setup.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const btk_static_steps btk_toolkit_statics;

// The two event kinds taken at load (1 and 2 after the set-up).
extern int32_t btk_load_event_kind_first;
extern int32_t btk_load_event_kind_second;

#ifdef __cplusplus
}
#endif
