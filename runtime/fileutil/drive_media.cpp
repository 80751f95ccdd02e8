// The medium in a removable drive, from the list of media its device says
// it takes, and the diskette size class of a medium.
#include <string.h>

#include "emu/win32/core/handle.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileutil/drives.h"

namespace {

constexpr int32_t kRemovableMedia = 11;
constexpr int32_t kRecord = 24;
constexpr int32_t kRecords = 13;
constexpr int32_t kMediaTypeOffset = 8;

enum class Rule { kFinal, kLater, kFirst, kSkip };

// Which media the walk settles on: the high-density formats end it, the
// common ones may be replaced by a later record, the low-density ones are
// taken only when nothing better has been seen.
Rule rule_of(int32_t media) {
  switch (media) {
    case 1:
    case 3:
    case 4:
    case 13:
    case 19:
    case 20:
    case 21:
    case 22: return Rule::kFinal;
    case 2:
    case 6:
    case 7:
    case 8:
    case 15:
    case 16:
    case 17:
    case 18: return Rule::kLater;
    case 5:
    case 9:
    case 10:
    case 14: return Rule::kFirst;
    default: return Rule::kSkip;
  }
}

}  // namespace

extern "C" int32_t drive_media_from_records(const void* records, int32_t bytes, int32_t room) {
  // A device may report more than it could write, or part of a record:
  // only whole records inside the buffer are read.
  const int32_t usable = bytes < room ? bytes : room;
  const int32_t count = usable > 0 ? usable / kRecord : 0;
  const unsigned char* p = static_cast<const unsigned char*>(records);
  int32_t result = kRemovableMedia;
  for (int32_t i = 0; i < count; ++i) {
    int32_t media;
    memcpy(&media, p + i * kRecord + kMediaTypeOffset, sizeof media);
    const Rule rule = rule_of(media);
    if (rule == Rule::kFinal) return media;
    if (rule == Rule::kLater || (rule == Rule::kFirst && result == kRemovableMedia)) result = media;
  }
  return result;
}

extern "C" int32_t get_drive_media_type(char letter) {
  const char root[4] = {letter, ':', '\\', '\0'};
  if (btk_GetDriveType(root) != DRIVE_REMOVABLE) return 0;
  const char device_name[7] = {'\\', '\\', '.', '\\', letter, ':', '\0'};
  HANDLE device =
      btk_CreateFile(device_name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return kRemovableMedia;
  unsigned char answer[kRecords * kRecord] = {};
  DWORD bytes = 0;
  int32_t result = kRemovableMedia;
  if (DeviceIoControl(device, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, answer, sizeof answer, &bytes, nullptr))
    result = drive_media_from_records(answer, static_cast<int32_t>(bytes > 0x7FFFFFFF ? 0x7FFFFFFF : bytes),
                                      static_cast<int32_t>(sizeof answer));
  CloseHandle(device);
  return result;
}

extern "C" int32_t media_type_class(int32_t media_type) {
  switch (media_type) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 15:
    case 16:
    case 19: return 5;
    case 2:
    case 3:
    case 4:
    case 5:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21: return 3;
    case 22: return 8;
    default: return -1;
  }
}
