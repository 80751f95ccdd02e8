/* Drives and volumes: the facts the drive table keeps about each drive
   beside its Linux directory (path.h), the drive type, the free space and
   the mask of the drives there are. */
#ifndef EMU_WIN32_VOLUME_H
#define EMU_WIN32_VOLUME_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

/* What the system may ask of a drive besides where it is. A drive that
   emu_drive_map maps starts as DRIVE_FIXED, "NTFS", no label, serial 0,
   no remote name and media type 12 (FixedMedia). */
typedef struct emu_drive_facts {
  UINT type;                  /* DRIVE_UNKNOWN ... DRIVE_RAMDISK */
  char file_system[32];       /* "NTFS", "FAT32", "Samba" ... */
  char label[33];             /* volume label */
  DWORD serial;               /* volume serial number */
  char remote_name[MAX_PATH]; /* "\\server\share" behind a network drive */
  DWORD media_type;           /* MEDIA_TYPE code of the medium */
} emu_drive_facts;

/* Replaces the facts of a mapped drive (until it is mapped again); texts
   are cut to their fields. ERROR_INVALID_PARAMETER for a bad letter, a null
   record or a type above 6, ERROR_PATH_NOT_FOUND for a drive not mapped. */
int emu_drive_set_facts(char letter, const emu_drive_facts* facts);
/* The facts of a mapped drive; ERROR_PATH_NOT_FOUND when not mapped. */
int emu_drive_get_facts(char letter, emu_drive_facts* facts);

/* The type of a root: "X:\", "X:" or "X:/" of a mapped drive whose
   directory exists gives its type; "\\server\share\" (the separator may be
   left out) gives DRIVE_REMOTE when the share's directory exists under the
   network root. A null root is the root of the current drive or share.
   Anything else, such as a directory below a root or a drive that is not
   mapped, gives DRIVE_NO_ROOT_DIR. */
UINT GetDriveTypeA(LPCSTR root);
UINT GetDriveTypeW(LPCWSTR root);

/* The free and total space of the file system that holds a directory (a
   root or any directory below it; null: the current drive's root), in
   clusters of the file system's block size counted as 512-byte sectors.
   The counts stop at 0xFFFFFFFF. ERROR_PATH_NOT_FOUND for a directory that
   does not exist or a drive not mapped, ERROR_DIRECTORY for a file. */
BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector, LPDWORD free_clusters,
                       LPDWORD total_clusters);
BOOL GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectors_per_cluster, LPDWORD bytes_per_sector, LPDWORD free_clusters,
                       LPDWORD total_clusters);

/* Bit 0 for A: up to bit 25 for Z:, set for each mapped drive. */
DWORD GetLogicalDrives(void);

#ifdef __cplusplus
}
#endif

#endif
