// Single characters of the running mode: one narrow character into one
// wide unit by the mode, and one unit into narrow bytes.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// btk_utf8_mbtowc in "Unicode" mode, pro_mbtowc in "Legacy" mode.
int32_t btk_mbtowc_by_mode(char16_t* destination, const char* source, int32_t size);
// One unit into narrow bytes (room for 4): UTF-8 in "Unicode" mode, the
// packed EUC code's bytes in a Japanese session, else the session code
// page. Bytes written, or -1.
int32_t pro_wctomb(char* destination, char16_t unit);

#ifdef __cplusplus
}
#endif
