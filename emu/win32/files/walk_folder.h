/* The folder a tree walk is in (emu_walk_folder_enter_w, no_link.h), as the
   acts on its entries find it. */
#ifndef EMU_WIN32_WALK_FOLDER_H
#define EMU_WIN32_WALK_FOLDER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_WALK_FOLDER_NOT_HELD (-2)

/* When the first length bytes of parent name the folder of this thread's
   walk: its descriptor, opened by open_folder at the first call (-1 with
   errno when that fails). Else EMU_WALK_FOLDER_NOT_HELD. */
int emu_walk_folder_held(const char* parent, size_t length, int (*open_folder)(const char* path));

#ifdef __cplusplus
}
#endif

#endif
