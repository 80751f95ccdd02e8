// The toolkit's wide-string library over 16-bit units.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The units before the terminator.
size_t pro_wcslen(const char16_t* text);

#ifdef __cplusplus
}
#endif
