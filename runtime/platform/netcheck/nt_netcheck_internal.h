// The probes the network check uses (internal to runtime/platform/netcheck).
#pragma once
#include "runtime/platform/netcheck/nt_netcheck_probes.h"

#ifdef __cplusplus
// The probes in use.
extern nt_netcheck_probes g_netcheck_probes;
#endif
