/* The user's profile (the sections and entries Windows once kept in its
   initialisation file), on the registry store: section S is the key
   HKEY_CURRENT_USER\Profile\S, and its entry K the string value K
   (REG_SZ or REG_EXPAND_SZ) of that key. Names compare without regard to
   letter case, as the registry's do. */
#ifndef EMU_WIN32_PROFILE_H
#define EMU_WIN32_PROFILE_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The entry key of section into the buffer of size units (the narrow
   form: bytes of the ANSI code page), with its terminator; a missing
   entry (or one that is not a string) gives the default (null: empty)
   without its trailing blanks. A value that does not fit is cut to size -
   1 units (the narrow form cuts at a character) and terminated. Returns
   the units written before the terminator.

   With a null section the buffer receives the names of all sections, with
   a null key the names of the section's entries: each name ended by a
   terminator and one more after the last. A list that does not fit is cut
   in its last name and ends with two terminators; the result is then size
   - 2. A null buffer or a size of 0 gives 0. */
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size);
DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer, DWORD size);

#ifdef __cplusplus
}
#endif

#endif
