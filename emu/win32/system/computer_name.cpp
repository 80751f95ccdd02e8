// GetComputerNameA/W: the short, upper-case form of the host name that
// Windows calls the computer name.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/net/local_host.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/text/name_result.h"
#include "emu/win32/system/sysinfo.h"
#include "emu/win32/core/utf.h"

namespace {

// The fixture's computer name (empty: the one the host name gives).
char g_fixture_name[EMU_HOST_NAME_MAX + 1];

// The computer name as new UTF-16 text (malloc); null with the last error
// set.
char16_t* computer_name_for(LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  char host[EMU_HOST_NAME_MAX + 1];
  BOOL from_fixture = FALSE;
  if (g_fixture_name[0] != '\0') {
    memcpy(host, g_fixture_name, sizeof host);
  } else if (!emu_local_host_name(host, &from_fixture)) {
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  host[strcspn(host, ".")] = '\0';
  for (char* c = host; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  char16_t* name = emu_utf8_to_utf16_dup(host);
  if (name == nullptr) {
    // A host name that is not UTF-8 has no computer name.
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  // Cut at a character: a pair of surrogates stays whole or goes.
  size_t units = emu_u16len(name);
  if (units > MAX_COMPUTERNAME_LENGTH) {
    units = MAX_COMPUTERNAME_LENGTH;
    if (emu_is_high_surrogate(name[units - 1])) --units;
    name[units] = 0;
  }
  return name;
}

}  // namespace

// The length goes back without the terminator.
extern "C" BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return emu_name_result_w(computer_name_for(size), buffer, size, ERROR_BUFFER_OVERFLOW, FALSE);
}

extern "C" BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  return emu_name_result_a(computer_name_for(size), buffer, size, ERROR_BUFFER_OVERFLOW, FALSE);
}

extern "C" void emu_set_computer_name(const char* name) {
  // Longer names are cut here as the computer name is cut anyway.
  strncpy(g_fixture_name, name != nullptr ? name : "", EMU_HOST_NAME_MAX);
  g_fixture_name[EMU_HOST_NAME_MAX] = '\0';
}
