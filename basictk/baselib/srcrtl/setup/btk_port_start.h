// The work behind the port table's initialiser. It needs the text runtime
// above the port, so slot 0 (btk_port_init, basictk/baselib/srcrtl/btk_port.h)
// reaches it through btk_port_set_start, which runtime/memory/statics calls
// at load before any other static of the toolkit is built.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Runs the encoding start-up, fills the table for the running mode, builds
// the stdio records and wraps the standard streams; ends by replacing slot
// 0, so that later calls only return 0. Called by btk_port_init while slot
// 0 still holds it.
int32_t btk_port_start(void);

#ifdef __cplusplus
}
#endif
