/* UTF-16 <-> UTF-8 conversion. Both directions are strict: unpaired
   surrogates, overlong forms, encoded surrogates, values above U+10FFFF and
   truncated sequences are rejected. */
#ifndef EMU_WIN32_UTF_H
#define EMU_WIN32_UTF_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_UTF_INVALID ((size_t)-1)

/* Convert srclen units. Returns the length of the whole result in output
   units (no terminator counted or written), or EMU_UTF_INVALID for ill-formed
   input. At most dstcap units are stored, and never a partial character, so a
   return value greater than dstcap means the output was cut short. dst may be
   null when dstcap is 0 (measuring only). */
size_t emu_utf16_to_utf8(const char16_t* src, size_t srclen, char* dst, size_t dstcap);
size_t emu_utf8_to_utf16(const char* src, size_t srclen, char16_t* dst, size_t dstcap);

/* Number of units before the terminating 0. */
size_t emu_u16len(const char16_t* s);

/* NUL-terminated converted copies from malloc (free with free()). Null with
   errno EILSEQ for ill-formed input, ENOMEM when out of memory, EINVAL for a
   null argument. */
char* emu_utf16_to_utf8_dup(const char16_t* s);
char16_t* emu_utf8_to_utf16_dup(const char* s);

#ifdef __cplusplus
}
#endif

#endif
