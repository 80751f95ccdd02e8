// GetEnvironmentStrings(W) and FreeEnvironmentStrings(A/W): the whole
// environment as one block of "NAME=value" entries, each ended by a NUL,
// the block by one more.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/env/env.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

extern "C" char** environ;

namespace {

// Measures (out null) or copies the block; its size in elements.
template <typename Char>
size_t fill_block(Char* out) {
  size_t used = 0;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const size_t bytes = strlen(*e);
    if (bytes == 0) continue;
    if constexpr (sizeof(Char) == 1) {
      if (out != nullptr) memcpy(out + used, *e, bytes + 1);
      used += bytes + 1;
    } else {
      // An entry that is not UTF-8 has no wide form; it is left out.
      const size_t units = emu_utf8_to_utf16(*e, bytes, nullptr, 0);
      if (units == EMU_UTF_INVALID) continue;
      if (out != nullptr) {
        emu_utf8_to_utf16(*e, bytes, out + used, units);
        out[used + units] = 0;
      }
      used += units + 1;
    }
  }
  if (out != nullptr) out[used] = 0;
  return used + 1;
}

template <typename Char>
Char* new_block() {
  emu_env_lock();
  const size_t size = fill_block<Char>(nullptr);
  Char* block = static_cast<Char*>(malloc(size * sizeof(Char)));
  if (block != nullptr) fill_block(block);
  emu_env_unlock();
  if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

}  // namespace

extern "C" LPSTR GetEnvironmentStrings(void) { return new_block<char>(); }

extern "C" LPWSTR GetEnvironmentStringsW(void) { return new_block<char16_t>(); }

extern "C" BOOL FreeEnvironmentStringsA(LPSTR block) {
  free(block);
  return TRUE;
}

extern "C" BOOL FreeEnvironmentStringsW(LPWSTR block) {
  free(block);
  return TRUE;
}
