// A name handed to the caller's buffer in the manner of GetComputerName and
// GetUserName: whole or not at all, the size needed given back.
#include "emu/win32/text/name_result.h"

#include <stdlib.h>
#include <string.h>

#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

namespace {

// Whether count units fit the caller's buffer; if not, the size needed goes
// back with the error.
bool fits(const void* buffer, LPDWORD size, size_t count, DWORD overflow_error) {
  if (buffer != nullptr && count <= *size) return true;
  *size = static_cast<DWORD>(count);
  SetLastError(overflow_error);
  return false;
}

BOOL put(const char16_t* name, LPWSTR buffer, LPDWORD size, DWORD overflow_error, BOOL count_terminator) {
  const size_t count = emu_u16len(name) + 1;
  if (!fits(buffer, size, count, overflow_error)) return FALSE;
  memcpy(buffer, name, count * sizeof(char16_t));
  *size = static_cast<DWORD>(count_terminator ? count : count - 1);
  return TRUE;
}

BOOL put(const char16_t* name, LPSTR buffer, LPDWORD size, DWORD overflow_error, BOOL count_terminator) {
  // The count includes the terminator, which the conversion carries along.
  const int count = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 0) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return FALSE;
  }
  if (!fits(buffer, size, static_cast<size_t>(count), overflow_error)) return FALSE;
  WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, count, nullptr, nullptr);
  *size = static_cast<DWORD>(count_terminator ? count : count - 1);
  return TRUE;
}

// Hands the name over in the buffer's width and frees it; FALSE for a
// missing name (its error already set).
template <typename Unit>
BOOL give(char16_t* name, Unit* buffer, LPDWORD size, DWORD overflow_error, BOOL count_terminator) {
  if (name == nullptr) return FALSE;
  const BOOL ok = put(name, buffer, size, overflow_error, count_terminator);
  free(name);
  return ok;
}

}  // namespace

extern "C" BOOL emu_name_result_w(char16_t* name, LPWSTR buffer, LPDWORD size, DWORD overflow_error,
                                  BOOL count_terminator) {
  return give(name, buffer, size, overflow_error, count_terminator);
}

extern "C" BOOL emu_name_result_a(char16_t* name, LPSTR buffer, LPDWORD size, DWORD overflow_error,
                                  BOOL count_terminator) {
  return give(name, buffer, size, overflow_error, count_terminator);
}
