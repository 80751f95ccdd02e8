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

#include <errno.h>
#include <stdlib.h>

/* Runs call on text, a malloc'd copy (a UTF-8 name, a Linux path) that is
   freed after it, and gives call's result with errno as call left it; -1
   when text is null (its maker has set errno). */
template <typename Call>
auto crt_with_copy(char* text, Call call) -> decltype(call(text)) {
  if (text == nullptr) return -1;
  const auto result = call(text);
  const int err = errno;
  free(text);
  errno = err;
  return result;
}

/* The same on the UTF-8 copy of a wide text. */
template <typename Call>
auto crt_through_utf8(const char16_t* text, Call call) -> decltype(call(static_cast<char*>(nullptr))) {
  return crt_with_copy(crt_to_utf8(text), call);
}
#endif

#endif
