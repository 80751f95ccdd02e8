/* The name of a step's own entry beside the entry it serves, made from that
   entry's name, so that the next call on the entry finds what a killed one
   left without listing the folder. */
#ifndef EMU_WIN32_SIDE_NAME_H
#define EMU_WIN32_SIDE_NAME_H

#include <limits.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* "." + name + suffix, or suffix + "_" + 16 hex digits of a hash of name
   where that is longer than a name may be. */
void emu_side_name(const char* name, const char* suffix, char out[NAME_MAX + 1]);

/* The length of the folder part of a name ("d/e/f": 4, its slash
   included), 0 for a bare name: a side name goes in the same folder. */
size_t emu_name_folder_length(const char* name);

#ifdef __cplusplus
}
#endif

#endif
