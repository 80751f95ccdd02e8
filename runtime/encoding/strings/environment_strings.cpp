// The environment block in the narrow encoding of the running mode.
#include <errno.h>
#include <stdint.h>

#include "emu/crt/crt_errno.h"
#include "emu/win32/env/env.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

const char16_t* next_entry(const char16_t* entry) {
  while (*entry != 0) ++entry;
  return entry + 1;
}

}  // namespace

extern "C" char* btk_get_environment_strings(void) {
  if (btk_running_mode_is_legacy()) return GetEnvironmentStrings();
  char16_t* wide = GetEnvironmentStringsW();
  if (wide == nullptr) return nullptr;
  // The size first: each entry's UTF-8 form and its NUL, one NUL more. The
  // entries are measured by the conversion that fills them, so the block
  // always holds what is written.
  uint64_t size = 1;
  for (const char16_t* e = wide; *e != 0; e = next_entry(e)) {
    const size_t bytes = btk_wcstombs_utf8(nullptr, e, 0);
    if (bytes == static_cast<size_t>(-1)) {
      FreeEnvironmentStringsW(wide);
      errno = CRT_EILSEQ;
      return nullptr;
    }
    size += bytes + 1;
  }
  char* block = size <= UINT32_MAX ? static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size))) : nullptr;
  if (block != nullptr) {
    char* out = block;
    for (const char16_t* e = wide; *e != 0; e = next_entry(e)) {
      const size_t room = static_cast<size_t>(block + size - out);
      out += btk_wcstombs_utf8(out, e, room) + 1;
    }
    *out = '\0';
  }
  FreeEnvironmentStringsW(wide);
  return block;
}

extern "C" int32_t btk_free_environment_strings(char* block) {
  if (btk_running_mode_is_legacy()) return FreeEnvironmentStringsA(block);
  memmgr_freemem(block);
  return 1;
}
