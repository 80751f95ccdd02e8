// Least form of the directory cache's drive question: the drive type as
// the operating system reports it for the drive's root.
#include "emu/win32/win32.h"
#include "runtime/fileaccess/pfa_open.h"

extern "C" int32_t nt_cache_drive_is_remote(char letter) {
  const char16_t root[] = {static_cast<char16_t>(static_cast<unsigned char>(letter)), u':', u'\\', 0};
  return GetDriveTypeW(root) == DRIVE_REMOTE ? 1 : 0;
}
