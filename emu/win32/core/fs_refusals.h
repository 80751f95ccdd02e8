/* What a file system was seen to refuse, learned once per mounted volume
   (in its record, volume_facts.h), so that later calls there go the way
   that works at once: exFAT and FAT volumes, and many network shares, have
   no hard links, no rename flags (no-replace, exchange) and no rename of a
   folder over another. */
#ifndef EMU_WIN32_FS_REFUSALS_H
#define EMU_WIN32_FS_REFUSALS_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_FS_NO_LINKS 0x1u        /* link() answers EPERM or EOPNOTSUPP */
#define EMU_FS_NO_RENAME_FLAGS 0x2u /* renameat2 with a flag answers EINVAL */
#define EMU_FS_NO_FOLDER_OVER 0x4u  /* a folder renamed over an empty one: EPERM */

/* Whether the volume at dev was seen to refuse what the bit names. */
int emu_fs_refuses(dev_t dev, unsigned what);
/* Whether any volume was seen to refuse it: where none was, a caller needs
   no status read to ask. */
int emu_fs_any_refuses(unsigned what);
/* Notes that the volume at dev refused it to the caller, on an entry of
   the caller's own: a refusal met on another's entry may be its owner's
   rule (the sticky bit), and is not the volume's. Nothing is noted on a
   volume whose type has what the bit names (ext4, tmpfs ...: there it was
   a user's rule, an immutable or append-only entry, or a test's) or whose
   type cannot be read. */
void emu_fs_note_refusal(dev_t dev, unsigned what);
/* Forgets what every volume refused: a test sees the first call on a
   volume again. */
void emu_fs_forget_refusals(void);
/* Whether errno from link() says the file system has no hard links. */
int emu_fs_link_refused(int err);

#ifdef __cplusplus
}
#endif

#endif
