// One drive's record: type, volume and file-system names, the server and
// share behind a network drive, the medium of a removable drive.
#include <stdio.h>
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/platform/nt_console.h"
#include "runtime/fileutil/drives.h"
#include "runtime/fileaccess/winos/drive_info.h"

namespace {

constexpr int32_t kText = 260;
// Three texts of 260 and one of 32 make 812 bytes; the letter and three bytes of padding reach
// 816, and three 4-byte ints end at 828.
static_assert(sizeof(drive_info) == 828, "drive_info: three texts of 260, one of 32, a letter, three ints");

}  // namespace

// Both outputs need room for 260 bytes and are emptied first, so a 0 answer leaves two empty
// strings. For "\\srv\data" n is 10 and the cut lies at index 5: the server gets 3 characters, the
// share 10 - 6 = 4. Later separators stay in the share.
extern "C" int32_t drive_remote_split(const char* remote, char* server, char* share) {
  server[0] = '\0';
  share[0] = '\0';
  // The first two characters (normally "\\") are skipped, even when they
  // hold a '\' of their own.
  const size_t n = strnlen(remote, kText);
  if (n < 3) return 0;
  const char* cut = static_cast<const char*>(memchr(remote + 2, '\\', n - 2));
  if (cut == nullptr) return 0;
  const size_t server_length = static_cast<size_t>(cut - (remote + 2));
  memcpy(server, remote + 2, server_length);
  server[server_length] = '\0';
  const size_t share_length = n - (static_cast<size_t>(cut - remote) + 1);
  memcpy(share, cut + 1, share_length);
  share[share_length] = '\0';
  return 1;
}

extern "C" int32_t get_drive_info(char letter, drive_info* info, int32_t full) {
  pro_memzero(info, static_cast<int32_t>(sizeof *info));
  char root[8];
  snprintf(root, sizeof root, "%c:\\", letter);
  const int32_t type = static_cast<int32_t>(btk_GetDriveType(root));
  char volume[kText] = "";
  if (full != 0 || (type != DRIVE_REMOVABLE && type != DRIVE_REMOTE)) {
    if (!pfafs_get_volume_info(root, volume, info->file_system)) {
      volume[0] = '\0';
      info->file_system[0] = '\0';
    }
  }
  // The letter and drive type are still zero here; list_drives appends a record only on 0.
  if (type == DRIVE_NO_ROOT_DIR) return 4;
  char server[kText] = "";
  char share[kText] = "";
  if (type == DRIVE_REMOTE) {
    // The connection is looked up by "X:" without the backslash that root carries.
    const char local[3] = {root[0], root[1], '\0'};
    char remote[kText] = "";
    DWORD length = kText;
    // A failed lookup is no error: server and share stay empty and the record is still filled.
    if (WNetGetConnectionA(local, remote, &length) == 0) {
      remote[kText - 1] = '\0';
      drive_remote_split(remote, server, share);
    }
  }
  if (type == DRIVE_REMOVABLE) {
    info->media_type = get_drive_media_type(letter);
    info->media_class = media_type_class(info->media_type);
  } else {
    memcpy(info->volume_name, volume, kText);
    memcpy(info->server, server, kText);
    memcpy(info->share, share, kText);
  }
  info->letter = letter;
  info->drive_type = type;
  return 0;
}
