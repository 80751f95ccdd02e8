// The drive list and the media of removable drives.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One drive: its volume label, the server and share behind a network
// drive, its file-system name, the letter as given, its Windows drive type
// and, for a removable drive, the MEDIA_TYPE code of its medium and that
// medium's size class in inches.
typedef struct drive_info {
  char volume_name[260];
  char server[260];
  char share[260];
  char file_system[32];
  char letter;
  int32_t drive_type;
  int32_t media_type;
  int32_t media_class;
} drive_info;

// The medium of a removable drive: its MEDIA_TYPE code, 11 when the device
// does not tell, 0 for a drive that is not removable.
int32_t get_drive_media_type(char letter);
// 3, 5 or 8 inches for a diskette format, -1 for any other code.
int32_t media_type_class(int32_t media_type);
// The drives the user may see, bit 0 for A: every logical drive whose bit
// the "NoDrives" policy leaves clear.
uint32_t visible_drives(void);
// The media type chosen from a device's answer: bytes as the device
// reported them, room the bytes the answer buffer holds; only whole
// 24-byte records inside both count.
int32_t drive_media_from_records(const void* records, int32_t bytes, int32_t room);

#ifdef __cplusplus
}
#endif
