// The Windows rule for handing a result text to a caller's buffer, shared by
// the Get...A/W calls that return a length.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/core/names.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

// Measures a result text first and writes only when it fits whole, so a result below size means
// success. For "abc", size 3 gives 4 and writes nothing; size 4 gives 3. Texts from malloc take
// the same path, then are freed.
extern "C" DWORD emu_result_text_a(const char* text, LPSTR buffer, DWORD size) {
  const size_t len = strlen(text);
  if (len >= size) return static_cast<DWORD>(len + 1);
  memcpy(buffer, text, len + 1);
  return static_cast<DWORD>(len);
}

extern "C" DWORD emu_result_text_w(const char* text, LPWSTR buffer, DWORD size) {
  const size_t n = strlen(text);
  // This pass has no buffer and only counts units, so ill-formed text fails before anything is
  // written.
  const size_t len = emu_utf8_to_utf16(text, n, nullptr, 0);
  if (len == EMU_UTF_INVALID) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (len >= size) return static_cast<DWORD>(len + 1);
  // len leaves out the terminator; len < size keeps the write after this one in bounds.
  emu_utf8_to_utf16(text, n, buffer, len);
  buffer[len] = 0;
  return static_cast<DWORD>(len);
}

namespace {

template <typename Char>
DWORD give_made(char* text, DWORD error, Char* buffer, DWORD size, DWORD (*give)(const char*, Char*, DWORD)) {
  if (text == nullptr) {
    SetLastError(error);
    return 0;
  }
  // The text is freed even when it did not fit: a retry must make it anew.
  const DWORD result = give(text, buffer, size);
  free(text);
  return result;
}

}  // namespace

extern "C" DWORD emu_result_made_a(char* text, DWORD error, LPSTR buffer, DWORD size) {
  return give_made(text, error, buffer, size, emu_result_text_a);
}

extern "C" DWORD emu_result_made_w(char* text, DWORD error, LPWSTR buffer, DWORD size) {
  return give_made(text, error, buffer, size, emu_result_text_w);
}

extern "C" BOOL emu_result_buffer_usable(const void* buffer, DWORD size) {
  if (buffer != nullptr || size == 0) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
