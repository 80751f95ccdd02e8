// The toolkit's static set-up and tear-down: the one ordered sequence that
// builds the toolkit's statics at load, and its reverse at unload. The
// module runs it from one load-time constructor (after the plug-in's own
// statics) and its destructor; test programs that need the loaded state
// run it from a test environment. Nothing relies on static initialisers
// of the archives.
//
// Order of the work: the base library, the unicode layer, the conversion
// table and the port table (nested start-ups behind the port table's
// hook); the stdio records; the running mode; the runtime state flags; the
// mutexes and the set of thread-safe statics; the shared empty strings and
// the character-type locale; the event kinds; Windows Sockets. Every step
// is logged by name (static_log.h).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Runs the set-up once; a second call does nothing. 0.
int32_t btk_static_setup(void);

// Runs the tear-down in reverse order when the set-up has run; afterwards
// the set-up may run again.
void btk_static_teardown(void);

// The two event kinds taken at load (1 and 2 after the set-up).
extern int32_t btk_load_event_kind_first;
extern int32_t btk_load_event_kind_second;

#ifdef __cplusplus
}
#endif
