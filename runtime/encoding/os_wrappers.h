// Windows calls that take text, by running mode: "Legacy" mode passes the
// narrow text to the A function, "Unicode" mode converts the UTF-8 text to
// a new UTF-16 string for the W function and frees it afterwards.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void btk_OutputDebugString(const char* text);

#ifdef __cplusplus
}
#endif
