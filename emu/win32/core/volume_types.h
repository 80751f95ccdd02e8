/* What a file-system type (statfs f_type, as emu_volume_type reads it)
   says of a volume before any call is made there. */
#ifndef EMU_WIN32_VOLUME_TYPES_H
#define EMU_WIN32_VOLUME_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Whether a volume of the type may find a name in any letter case itself:
   FAT, exFAT, NTFS, HFS+, network shares and user-space ones. Every other
   type tells names apart by case. */
int emu_fs_type_may_fold(uint32_t type);
/* Whether other machines change the files of a volume of the type:
   network, cluster and user-space file systems. */
int emu_fs_type_is_remote(uint32_t type);
/* Whether the type is a local file system of the kernel's that has hard
   links, rename flags and a folder renamed over an empty one: a refusal
   of these there is a rule of a user's (the sticky bit, an immutable or
   append-only entry), never the volume's. */
int emu_fs_type_does_everything(uint32_t type);

#ifdef __cplusplus
}
#endif

#endif
