// Shared by the port-map files only: key names, the key buffer size and
// the helpers that open the port map's volatile keys.
#pragma once
#include <stdint.h>

#include "emu/win32/registry/registry.h"

#define ZIV_PRODUCT_KEY "Software\\ZIV"
#define PMAP_MAP_KEY ZIV_PRODUCT_KEY "\\volatile_portmap"
#define PMAP_OWNER_KEY ZIV_PRODUCT_KEY "\\pmap_mutex_list"
#define PMAP_GUARD_MUTEX "ZIV_PORTMAP_MUTEX"
// Key paths and text values are held in buffers of this size.
#define ZIV_KEY_BUFFER 1024

// Creates or opens root\path as a volatile key with the mask and opens it to
// everyone. 0 or the registry error.
LONG pmap_open_volatile(HKEY root, const char* path, uint32_t access, HKEY* key);
// Gives a port-map key a security descriptor with a null access list.
void pmap_open_to_everyone(HKEY key);
// "Software\ZIV", a backslash and the sub-key (none when null or empty)
// into out (ZIV_KEY_BUFFER bytes); 0 when it does not fit.
int32_t ziv_product_path(const char* sub_key, char* out);
// The liveness mutex of a program, created once and kept by this process
// until the program is unset here; false when it cannot be created.
bool pmap_hold_liveness(int32_t program, const char* owner_name);
void pmap_drop_liveness(int32_t program);
