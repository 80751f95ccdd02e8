/* A rename or a removal of a file first settles the names it touches, as
   a replace does before it writes: the old file a killed replace moved
   aside goes back to its name, and a file left torn by a killed write in
   place gets its old bytes back from its journal, so that no rename or
   removal makes either for good (another name of a torn file would stay
   torn). The regular file at the name is held under its writers' lock
   (file_replace.h) from before the first look until the settle ends, after
   the rename or removal: a live writer is waited for a while, then the
   call fails with nothing changed. A link at the name is what a rename or
   removal acts on, and is left as it is. For the stand-ins inside emu/. */
#ifndef EMU_WIN32_FILES_SETTLE_NAME_H
#define EMU_WIN32_FILES_SETTLE_NAME_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_replace emu_settled;

/* Settles linux_path's last component in its folder: ERROR_SUCCESS with
   *out (null when nothing was held), or the error with nothing held
   (ERROR_SHARING_VIOLATION: a live writer held the file all the while). */
DWORD emu_settle_name(const char* linux_path, emu_settled** out);
/* Gives the writers' lock back and frees s; a null s is ignored. */
void emu_settle_end(emu_settled* s);

#ifdef __cplusplus
}
#endif

#endif
