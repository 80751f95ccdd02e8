/* strftime of the C runtime in its "C" locale. */
#ifndef EMU_CRT_CRT_TIME_H
#define EMU_CRT_CRT_TIME_H

#include <stddef.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The C runtime's strftime: %c is "%m/%d/%y %H:%M:%S", %x "%m/%d/%y", %X
   "%H:%M:%S"; %z and %Z give the time zone name; the '#' flag removes
   leading zeros from numbers and makes %c and %x the long forms ("Tuesday,
   March 14, 1995, 12:41:29"). Returns the length written without the
   terminator, or 0 (with an empty buffer when size > 0) when the text does
   not fit or the format holds an unknown conversion (EINVAL). */
size_t crt_strftime(char* buffer, size_t size, const char* format, const struct tm* time);
/* The same in UTF-16 units. */
size_t crt_wcsftime(char16_t* buffer, size_t size, const char16_t* format, const struct tm* time);

#ifdef __cplusplus
}
#endif

#endif
