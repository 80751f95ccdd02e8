/* What a file system was seen to refuse, learned once per mounted device
   (in the table of device_facts.h),
   so that later calls there go the way that works at once: exFAT and FAT
   volumes, and many network shares, have no hard links, no rename flags
   (no-replace, exchange) and no rename of a folder over another, and
   they find a name in any letter case. */
#ifndef EMU_WIN32_FS_REFUSALS_H
#define EMU_WIN32_FS_REFUSALS_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_FS_NO_LINKS 0x1u        /* link() answers EPERM or EOPNOTSUPP */
#define EMU_FS_NO_RENAME_FLAGS 0x2u /* renameat2 with a flag answers EINVAL */
#define EMU_FS_NO_FOLDER_OVER 0x4u  /* a folder renamed over an empty one: EPERM */
/* Whether the file system finds a name in any letter case itself (holds no
   twins whose names differ only in case), or tells such names apart. */
#define EMU_FS_FOLDS_CASE 0x8u
#define EMU_FS_KEEPS_CASE 0x10u

/* Whether the device was seen to refuse what the bit names. */
int emu_fs_refuses(dev_t dev, unsigned what);
/* Notes that the device refused it, unless a test has a plan for the
   calling thread's system calls (emu_sys_test_plan) and the bit is a
   refusal (the letter-case bits are always noted). */
void emu_fs_note_refusal(dev_t dev, unsigned what);
/* Forgets what every device refused: a test sees the first call on a
   device again. */
void emu_fs_forget_refusals(void);
/* Whether errno from link() says the file system has no hard links. */
int emu_fs_link_refused(int err);

#ifdef __cplusplus
}
#endif

#endif
