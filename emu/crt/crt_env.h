/* The C runtime's environment functions over the process environment (the
   one emu/win32's environment functions keep). Names compare without regard
   to letter case, an exact match first. */
#ifndef EMU_CRT_CRT_ENV_H
#define EMU_CRT_CRT_ENV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The C runtime's getenv: the value inside the environment, valid until the
   variable changes; null when not set. */
char* crt_getenv(const char* name);
/* The UTF-16 value, kept per name until the next _wgetenv of that name
   finds it changed; null when not set or not convertible. */
char16_t* _wgetenv(const char16_t* name);
/* "NAME=value" sets a copy, "NAME=" removes NAME. 0, or -1 with errno EINVAL
   (no '=' or an empty name), EILSEQ or ENOMEM. */
int _putenv(const char* assignment);
int _wputenv(const char16_t* assignment);

#ifdef __cplusplus
}
#endif

#endif
