// Names and string data of the registry wrappers, from the W call's UTF-16
// into the caller's narrow buffers in "Unicode" mode.
// Other folders include runtime/encoding/os/os_wrappers.h.
#pragma once
#include <stddef.h>

#include "emu/win32/registry/registry.h"

#ifdef __cplusplus
extern "C" {
#endif

// A name (key, value or class) into a buffer of *size bytes with its
// terminator, *size then set to its length; ERROR_MORE_DATA (234) when it
// does not fit (nothing written), ERROR_NOT_ENOUGH_MEMORY.
LONG btk_os_reg_give_name(const char16_t* wide, LPSTR buffer, LPDWORD size);

// String data of a value of type REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ
// (wide: units units, followed by a zero unit that the data need not
// have) into the caller's buffer of *size bytes as UTF-8. The text ends at
// its first zero unit and gets a terminator; a list gives each string with
// its terminator and one more after the last (a string that is not UTF-16
// ends the list). *size becomes the bytes written, or with a null buffer
// the bytes needed. Text that does not fit: ERROR_MORE_DATA with *size set
// to the bytes needed and the buffer untouched; a list that does not fit
// keeps its strings that do, whole, and ends with two terminators inside
// the buffer (one when it has a single byte).
LONG btk_os_reg_give_text(DWORD type, const char16_t* wide, size_t units, LPBYTE data, LPDWORD size);

#ifdef __cplusplus
}
#endif
