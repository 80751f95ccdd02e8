/* A rename or a removal of a file first settles the names it touches, as
   a replace does before it writes: the old file a killed replace moved
   aside goes back to its name, and a file left torn by a killed write in
   place gets its old bytes back from its journal, so that no rename or
   removal makes either for good (another name of a torn file would stay
   torn). Only a name where a replace left something is settled: a first
   look at the names a replace takes beside it and in the caller's own
   journal folder finds none on the common path, which then opens nothing
   and takes no lock. Where something is there, the regular file at the
   name is held under its writers' lock (file_replace.h) from before the
   first check until the settle ends, after the rename or removal: a live
   writer is waited for a while, then the call fails with nothing changed.
   A link at the name is what a rename or removal acts on, and is left as
   it is. For the stand-ins inside emu/. */
#ifndef EMU_WIN32_FILES_SETTLE_NAME_H
#define EMU_WIN32_FILES_SETTLE_NAME_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_replace emu_settled;
struct emu_path_probe;

/* Settles linux_path's last component in its folder: ERROR_SUCCESS with
   *out (null when nothing was held), or the error with nothing held
   (ERROR_SHARING_VIOLATION: a live writer held the file all the while).
   probe, where not null, is what the name's translation learnt of it
   (path.h), which spares the first look; where the settle acts, the probe
   is told it no longer knows. */
DWORD emu_settle_name(const char* linux_path, struct emu_path_probe* probe, emu_settled** out);
/* Settles the names a and b of a rename (source and target), each with its
   probe as above: their locks taken in one order for every caller, one
   file of both names settled once. ERROR_SUCCESS with *settled_a and
   *settled_b (null when nothing is held for that name), or the error with
   nothing held. */
DWORD emu_settle_names(const char* a, struct emu_path_probe* probe_a, const char* b, struct emu_path_probe* probe_b,
                       emu_settled** settled_a, emu_settled** settled_b);
/* Gives the writers' lock back and frees s; a null s is ignored. */
void emu_settle_end(emu_settled* s);

#ifdef __cplusplus
}
#endif

#endif
