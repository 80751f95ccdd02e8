// WNetGetConnectionA: the remote name a network drive's facts give it.
#include <ctype.h>
#include <string.h>

#include "emu/win32/net/network.h"
#include "emu/win32/files/volume.h"

// Takes exactly a letter and a colon, so "X:\" is refused, then finds the drive's facts by the
// letter and copies out the remote name they hold.
extern "C" DWORD WNetGetConnectionA(LPCSTR local, LPSTR remote, LPDWORD length) {
  if (local == nullptr || !isalpha(static_cast<unsigned char>(local[0])) || local[1] != ':' || local[2] != '\0')
    return ERROR_BAD_DEVICE;
  if (length == nullptr) return ERROR_INVALID_PARAMETER;
  emu_drive_facts facts;
  if (emu_drive_get_facts(local[0], &facts) != 0) return ERROR_BAD_DEVICE;
  if (facts.type != DRIVE_REMOTE || facts.remote_name[0] == '\0') return ERROR_NOT_CONNECTED;
  // The terminator counts: "\\s\d" needs 6 bytes, and a null buffer asks for this size.
  const DWORD needed = static_cast<DWORD>(strlen(facts.remote_name) + 1);
  if (remote == nullptr || *length < needed) {
    *length = needed;
    return ERROR_MORE_DATA;
  }
  memcpy(remote, facts.remote_name, needed);
  return 0;
}
