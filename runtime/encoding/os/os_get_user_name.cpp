// GetUserName by running mode.
#include <string.h>

#include "emu/win32/account.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// The wide buffer follows the caller's size; an account name is far
// shorter than this, so a larger size only wastes memory.
constexpr DWORD kMaxUnits = 32767;

}  // namespace

extern "C" BOOL btk_GetUserName(LPSTR buffer, LPDWORD size) {
  if (btk_running_mode_is_legacy()) return GetUserNameA(buffer, size);
  // Without a buffer to fill the wide call gives the answer (and the error).
  if (size == nullptr || buffer == nullptr || *size == 0) return GetUserNameW(nullptr, size);
  const DWORD units = *size < kMaxUnits ? *size : kMaxUnits;
  char16_t* wide = static_cast<char16_t*>(memmgr_getmem(units * sizeof(char16_t)));
  if (wide == nullptr) return FALSE;
  DWORD wide_size = units;
  char* name = GetUserNameW(wide, &wide_size) ? btk_wstr_dup_utf8(wide) : nullptr;
  memmgr_freemem(wide);
  if (name == nullptr) return FALSE;
  strncpy(buffer, name, *size);
  buffer[*size - 1] = '\0';
  *size = static_cast<DWORD>(strlen(buffer));
  memmgr_freemem(name);
  return TRUE;
}
