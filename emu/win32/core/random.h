/* The one source of random bits of the stand-ins: names nobody can
   predict (temporaries) and rand_s draw from it. */
#ifndef EMU_WIN32_CORE_RANDOM_H
#define EMU_WIN32_CORE_RANDOM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fills n bytes from the kernel's random source: 0, or an errno value. */
int emu_random_fill(void* out, size_t n);
/* n letters and digits ([A-Za-z0-9]) at out, no terminator: 0, or an errno
   value. */
int emu_random_letters(char* out, size_t n);

#ifdef __cplusplus
}
#endif

#endif
