// A name that GetUserNameW or GetComputerNameW gives, handed to the
// caller's narrow buffer as UTF-8 in the manner of strncpy.
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// The wide buffer follows the caller's size; a user or computer name is
// far shorter than this, so a larger size only wastes memory.
constexpr DWORD kMaxUnits = 32767;

}  // namespace

extern "C" BOOL btk_os_name_into(BOOL (*wide_call)(LPWSTR, LPDWORD), LPSTR buffer, LPDWORD size) {
  // Without a buffer to fill the wide call gives the answer (and the error).
  if (size == nullptr || buffer == nullptr || *size == 0) return wide_call(nullptr, size);
  DWORD units = *size < kMaxUnits ? *size : kMaxUnits;
  BtkOsBuffer<char16_t> wide(units);
  if (wide.failed()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!wide_call(wide.get(), &units)) return FALSE;
  char* name = btk_os_utf8_result(wide.get());
  if (name == nullptr) return FALSE;
  strncpy(buffer, name, *size);
  buffer[*size - 1] = '\0';
  *size = static_cast<DWORD>(strlen(buffer));
  memmgr_freemem(name);
  return TRUE;
}
