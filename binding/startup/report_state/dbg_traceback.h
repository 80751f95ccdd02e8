// The traceback log's name and the auto-traceback flag.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The traceback log's name: "traceback" or "traceback_<name>", with the
// local time "_%y_%m_%d_%H_%M" when the stamp option is 1 ("ZIV_TRACELOG_OPT"
// overrides it), and ".log". Option 1 turns the stamp on; a null name keeps
// the base name. The name returned lives until the next set.
void traceback_name_set(const char* name, int32_t option);
const char* traceback_name_get(void);
int32_t set_auto_traceback_flag(int32_t on);
// Becomes 1 for good, with a console line, once "ALLOW_CRASH" is set.
int32_t get_auto_traceback_flag(void);

#ifdef __cplusplus
}
#endif
