// Windows calls that take text, by running mode: "Legacy" mode passes the
// narrow text to the A function, "Unicode" mode converts the UTF-8 text to
// a new UTF-16 string for the W function and frees it afterwards. Each
// wrapper has the arguments and result of the A function.
#pragma once

#include "emu/win32/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

void btk_OutputDebugString(const char* text);

// In "Unicode" mode the name is cut to *size - 1 bytes of UTF-8 (also
// inside a character), and *size is set to the bytes copied before the
// terminator.
BOOL btk_GetUserName(LPSTR buffer, LPDWORD size);

LONG btk_RegOpenKeyEx(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result);

// In "Unicode" mode string data comes back as UTF-8: ERROR_MORE_DATA (234)
// when the converted text does not fit *size, which then keeps its value;
// on success *size is the bytes written, terminators included. A
// REG_MULTI_SZ list gets a terminator after each string and one more after
// the last; a string that is not valid UTF-16 ends the list.
LONG btk_RegQueryValueEx(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

#ifdef __cplusplus
}
#endif
