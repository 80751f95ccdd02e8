/* Drives and volumes: the facts the drive table keeps about each drive
   beside its Linux directory (path.h), the drive type, the free space and
   the mask of the drives there are. */
#ifndef EMU_WIN32_VOLUME_H
#define EMU_WIN32_VOLUME_H

#include "emu/win32/core/types.h"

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
  /* The media a removable drive's device says it takes, in its order
     (IOCTL_DISK_GET_MEDIA_TYPES); a non-zero media_bytes is the byte count
     the device reports whatever it wrote (a device that answers part of a
     record, or more than the buffer holds). no_device: the device "\\.\X:" cannot be opened. */
  DWORD media_list[13];
  DWORD media_count;
  DWORD media_bytes;
  BOOL no_device;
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

/* The label, serial and file-system name of a drive's root ("X:\" of a
   mapped drive whose directory is there) from its facts; each output may be
   null. Texts that do not fit their buffer (sizes in characters, the end
   included) give FALSE with ERROR_MORE_DATA; a root that is not there
   ERROR_PATH_NOT_FOUND, anything but a root ERROR_INVALID_NAME. The
   component length is 255 and the flags those of a case-keeping file
   system (3). */
BOOL GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD label_size, LPDWORD serial, LPDWORD max_component,
                           LPDWORD flags, LPSTR file_system, DWORD file_system_size);
BOOL GetVolumeInformationW(LPCWSTR root, LPWSTR label, DWORD label_size, LPDWORD serial, LPDWORD max_component,
                           LPDWORD flags, LPWSTR file_system, DWORD file_system_size);

/* A drive's device: CreateFileA/W of "\\.\X:" opens it for a mapped
   removable drive whose facts do not say no_device (else
   ERROR_FILE_NOT_FOUND); DeviceIoControl with IOCTL_DISK_GET_MEDIA_TYPES
   writes the drive's media list as 24-byte DISK_GEOMETRY records (the
   media type at offset 8), as many whole records as the output holds, and
   reports their bytes (or the facts' media_bytes). ERROR_INVALID_FUNCTION for another
   code, ERROR_INVALID_HANDLE for a handle that is no device,
   ERROR_INSUFFICIENT_BUFFER when not one record fits. */
#define IOCTL_DISK_GET_MEDIA_TYPES 0x70C00u
typedef struct _DISK_GEOMETRY {
  int64_t Cylinders;
  DWORD MediaType;
  DWORD TracksPerCylinder;
  DWORD SectorsPerTrack;
  DWORD BytesPerSector;
} DISK_GEOMETRY;
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size, LPDWORD returned,
                     LPVOID overlapped);

#ifdef __cplusplus
}
static_assert(sizeof(DISK_GEOMETRY) == 24, "DISK_GEOMETRY");
#endif

#endif
