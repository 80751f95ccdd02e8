// The "Legacy" route of each session language (internal to runtime/encoding/strings).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum btk_legacy_route {
  BTK_ROUTE_EUC,        // Japanese: EUC-JP
  BTK_ROUTE_CODE_PAGE,  // the session's Windows code page
  BTK_ROUTE_BYTES,      // English: bytes as units, the euro sign at 0x80
  BTK_ROUTE_CLIB,       // the C library's multibyte functions
} btk_legacy_route;

btk_legacy_route btk_legacy_route_of(int32_t language);

// Prints "<prefix>:ERROR_..." (or "<prefix>:Error - %d") for the last
// error of a failed Windows conversion.
void btk_print_code_page_error(const char* prefix);

#ifdef __cplusplus
}
#endif
