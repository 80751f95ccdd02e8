// A wide name given to a W call, as the UTF-8 name its A twin takes.
#include <errno.h>

#include "emu/win32/core/names.h"
#include "emu/win32/core/utf.h"

extern "C" char* emu_wide_name_dup(const char16_t* name, DWORD* error) {
  char* name8 = emu_utf16_to_utf8_dup(name);
  if (name8 == nullptr)
    *error = errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : errno == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME;
  return name8;
}
