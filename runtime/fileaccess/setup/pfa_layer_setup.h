// The file access layer's set-up: the services its lower parts call above
// themselves (the built-in locations' registration at the first allocation,
// the close and the current directory of the handle's life cycle, the
// enciphered substitute's finish at close), installed at load by
// runtime/memory/statics, the
// registration of the built-in location types, and the release of what the
// layer keeps for the whole process.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Installs the services; running it again changes nothing.
void pfa_layer_services_install(void);

// Gives the layer's process-wide handles back, then the handle pool and the
// location registry when no handle is left in the pool, so that nothing of
// them outlives the module; the module's tear-down runs it last.
void pfa_handle_store_release(void);

// The built-in location types, registered at the first allocation.
int32_t pfafs_register_locations(void);
int32_t pfafs_register_unc_location(void);
int32_t pfafs_register_stdio_location(void);

#ifdef __cplusplus
}
#endif
