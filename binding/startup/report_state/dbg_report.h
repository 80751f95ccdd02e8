// The filter hook that may let a serious-error report continue.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*dbg_filter_hook)(const char* name, const char* message);

// Returns the hook it replaces; a caller does nothing while its hook is null.
dbg_filter_hook dbg_err_set_filter_hook(dbg_filter_hook hook);

#ifdef __cplusplus
}
#endif
