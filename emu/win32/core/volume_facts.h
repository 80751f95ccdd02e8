/* One record per mounted volume of what was learned of it: its file-system
   type (read once), what it refuses (fs_refusals.h), how it treats letter
   case and whether a test declared it remote. A record lasts only as long
   as the mount table it was learned under: any mount or unmount in the
   process's mount namespace (reported by poll() on /proc/self/mountinfo)
   drops every record, since another volume may then stand at the same
   device number (FUSE volumes and tmpfs share anonymous numbers, two
   sticks in one port the same block device). Asking costs a short scan;
   the mount table is looked at (one poll()) by emu_volume_notice_mounts,
   which each resolution of a name calls first, and before anything is
   learned. Without /proc, records last as long as the process.
   Thread-safe; past the table's size a volume is not remembered (each
   question about it learns again). */
#ifndef EMU_WIN32_VOLUME_FACTS_H
#define EMU_WIN32_VOLUME_FACTS_H

#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Drops every record when the mount table changed since last looked at;
   a look made by this thread within the last 50 microseconds stands (the
   names of one call share it). */
void emu_volume_notice_mounts(void);

/* The file-system type (statfs f_type) of the volume at dev, on which path
   lies (null: a mount point of dev's in the mount table): read the first
   time, kept after. 0, or -1 with errno when it cannot be read (nothing
   kept then). */
int emu_volume_type(dev_t dev, const char* path, uint32_t* type);

/* The refusals (EMU_FS_* of fs_refusals.h) noted of the volume at dev. */
unsigned emu_volume_refusals(dev_t dev);
/* Notes refusals of the volume at dev. */
void emu_volume_add_refusals(dev_t dev, unsigned bits);
/* The refusals noted of any volume (since the mount table was last seen
   to change), asked at no cost: 0 lets a caller skip the status read that
   would name its volume. */
unsigned emu_volume_refusals_anywhere(void);
/* Forgets the refusals of every volume. */
void emu_volume_forget_refusals(void);

/* How the volume at dev treats letter case: unknown, finds a name in any
   case itself (holds no twins that differ only in case), or tells such
   names apart. */
#define EMU_VOLUME_CASE_UNKNOWN 0
#define EMU_VOLUME_FOLDS_CASE 1
#define EMU_VOLUME_KEEPS_CASE 2
int emu_volume_letter_case(dev_t dev);
void emu_volume_set_letter_case(dev_t dev, int letter_case);

/* For tests: the volume at dev is taken to be of the type, whatever statfs
   says; 0 takes that back, with all that was learned of it since. What a
   test declares (this, and a volume remote) holds until the test takes it
   back, whatever the mount table does meanwhile. */
void emu_volume_assume_type(dev_t dev, uint32_t type);

/* Whether a test declared the volume at dev remote, whatever its type. */
int emu_volume_declared_remote(dev_t dev);
void emu_volume_declare_remote(dev_t dev, int remote);

#ifdef __cplusplus
}
#endif

#endif
