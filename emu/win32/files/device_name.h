/* Shared within the Windows stand-in: names Windows keeps for devices and
   names a listing can show. */
#ifndef EMU_WIN32_DEVICE_NAME_H
#define EMU_WIN32_DEVICE_NAME_H

#include <stddef.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when the component (len bytes) is a name Windows keeps for a
   device: CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$ or CONOUT$, in
   any letter case, also with an extension or blanks before it ("nul.txt",
   "COM1 .log"). */
BOOL emu_is_device_name(const char* component, size_t len);

/* TRUE when a name found in a Linux directory can stand as a Windows name:
   UTF-8, no character Windows forbids (< > : " / \ | ? * or a control
   character), not ending in a dot or a blank, not a device name. Listings
   leave out the others, which no Windows name could reach. */
BOOL emu_name_is_listable(const char* name);

#ifdef __cplusplus
}
#endif

#endif
