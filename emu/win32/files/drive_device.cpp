// A removable drive's device, "\\.\X:": opened by CreateFile, it answers
// the question of the media it takes (DeviceIoControl) from the drive's
// facts.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/volume.h"

namespace {

// Stands in for the device of a removable drive: a name of the form "\\.\X:" is recognised, opened
// as a handle that remembers only the drive letter, and asked for its media types. Nothing is read
// from a real device; each DeviceIoControl looks the drive's facts up again by that letter. The
// handle owns its Device, which close_device frees.
constexpr DWORD kRecord = sizeof(DISK_GEOMETRY);

struct Device {
  char letter;
};

void close_device(void* object) { free(object); }

}  // namespace

extern "C" BOOL emu_is_drive_device_name(const char* name) {
  // The tests run in order and stop at the first mismatch, so a name shorter than the form is
  // never read past its terminator.
  return name != nullptr && strncmp(name, "\\\\.\\", 4) == 0 && isalpha(static_cast<unsigned char>(name[4])) &&
         name[5] == ':' && name[6] == '\0';
}

extern "C" HANDLE emu_drive_device_open(const char* name) {
  emu_drive_facts facts;
  // name[4] is read unchecked, so the name must already have passed emu_is_drive_device_name.
  const char letter = static_cast<char>(toupper(static_cast<unsigned char>(name[4])));
  const char root[4] = {letter, ':', '\\', '\0'};
  if (emu_drive_get_facts(letter, &facts) != 0 || facts.no_device || GetDriveTypeA(root) != DRIVE_REMOVABLE) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* device = static_cast<Device*>(malloc(sizeof(Device)));
  if (device == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  device->letter = letter;
  HANDLE h = emu_handle_alloc(EMU_HANDLE_DEVICE, device, close_device);
  // Without a handle nothing else will free the device, so it is freed here.
  if (h == nullptr) {
    free(device);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

extern "C" BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID /*in*/, DWORD /*in_size*/, LPVOID out, DWORD out_size,
                                LPDWORD returned, LPVOID /*overlapped*/) {
  auto* device = static_cast<Device*>(emu_handle_object(h, EMU_HANDLE_DEVICE));
  if (device == nullptr) return FALSE;
  emu_drive_facts facts;
  if (code != IOCTL_DISK_GET_MEDIA_TYPES || emu_drive_get_facts(device->letter, &facts) != 0) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (out == nullptr || out_size < kRecord) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const DWORD count = facts.media_count < 13 ? facts.media_count : 13;
  DWORD bytes = 0;
  unsigned char* o = static_cast<unsigned char*>(out);
  // Only whole records are written: a buffer with room for two and a half takes two, and bytes
  // ends at twice kRecord.
  for (DWORD i = 0; i < count && bytes + kRecord <= out_size; ++i, bytes += kRecord) {
    DISK_GEOMETRY g{};
    // Every listed type gets the same geometry: 80 cylinders of 2 tracks with 18 sectors of 512
    // bytes, 1474560 bytes in all.
    g.Cylinders = 80;
    g.MediaType = facts.media_list[i];
    g.TracksPerCylinder = 2;
    g.SectorsPerTrack = 18;
    g.BytesPerSector = 512;
    memcpy(o + bytes, &g, kRecord);
  }
  // A device that misreports its answer: the count it gives, whatever it wrote.
  if (facts.media_bytes != 0) bytes = facts.media_bytes;
  if (returned != nullptr) *returned = bytes;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
