// The quiet flag of the file utilities; nothing in the system sets it.
#include "runtime/fileutil/is_directory.h"

static int32_t g_quiet = 0;

extern "C" int32_t get_quiet_flag(void) { return g_quiet; }
