/* Helpers shared by the sources of emu/crt only. Each sets errno to the C
   runtime's number (crt_errno.h) when it fails. */
#ifndef EMU_CRT_CRT_INTERNAL_H
#define EMU_CRT_CRT_INTERNAL_H

#include <stdint.h>
#include <sys/stat.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Linux path of a Windows name (malloc), or null with errno set. */
char* crt_linux_path(const char* winname);
char* crt_linux_wpath(const char16_t* winname);

/* UTF-16 <-> UTF-8 copies (malloc), or null with errno EILSEQ, ENOMEM or
   EINVAL (null argument). */
char* crt_to_utf8(const char16_t* text);
char16_t* crt_to_utf16(const char* text);

/* Number of units before the terminator. */
size_t crt_wcslen(const char16_t* text);

/* Read-only in the Windows sense: the owner-write bit is clear. */
int crt_mode_is_readonly(mode_t mode);

/* Creation time of a file as the C runtime reports it (the birth time when
   the file system keeps one, else the status-change time). */
crt_time64_t crt_creation_time(const char* linux_path, const struct stat* st);

/* The drive number (1 = A:) of a Windows name, from its full form; 0 for a
   network name or on failure. */
int crt_drive_of(const char* winname);

#ifdef __cplusplus
}
#endif

#endif
