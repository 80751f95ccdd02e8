// The narrow/wide conversions of the running mode into new memory-manager
// strings, as the base uses them: through the base services table when the
// text layer has installed it, else narrow text taken as UTF-8.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Null on failure; free the result with memmgr_freemem.
char16_t* tk_mbs_to_new_wcs(const char* text);
char* tk_wcs_to_new_mbs(const char16_t* text);

#ifdef __cplusplus
}
#endif
