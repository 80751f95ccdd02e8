// Multibyte functions of the C-library layer that are not filled by the
// running mode: the restartable conversions (slots 25, 77, 78, 81, 82 keep
// these callers of the C runtime for ever). The string functions that
// choose their implementation at every call are in runtime/text/btk_mbs_mode.h.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Each runs slot 0 first. mbrlen has no implementation of the layer's own:
// it reports "NOT IMPLEMENTED!" through btk_abort and, when the abort is
// cancelled, returns the C runtime's mbrlen.
size_t btk_port_mbrlen(const char* text, size_t count, crt_mbstate_t* state);
size_t btk_port_mbrtowc(char16_t* target, const char* text, size_t count, crt_mbstate_t* state);
size_t btk_port_wcrtomb(char* buffer, char16_t unit, crt_mbstate_t* state);
size_t btk_port_mbsrtowcs(char16_t* target, const char** text, size_t count, crt_mbstate_t* state);
size_t btk_port_wcsrtombs(char* target, const char16_t** text, size_t count, crt_mbstate_t* state);

#ifdef __cplusplus
}
#endif
