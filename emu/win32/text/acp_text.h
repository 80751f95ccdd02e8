/* Shared within the Windows stand-in: names and texts between the ANSI code
   page and the UTF-8 and UTF-16 forms. */
#ifndef EMU_WIN32_ACP_TEXT_H
#define EMU_WIN32_ACP_TEXT_H

#include <stddef.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A name given to an A call (ANSI code page) as UTF-8, from malloc; null
   with *error ERROR_INVALID_PARAMETER for a null name or
   ERROR_NOT_ENOUGH_MEMORY. */
char* emu_acp_name_dup(const char* name, DWORD* error);

/* UTF-8 text (a name found on disk, a directory) in the ANSI code page,
   from malloc; characters the code page lacks become '?'. Null when out of
   memory or for text that is not UTF-8. */
char* emu_acp_text_dup(const char* text);

/* UTF-8 text put into a field of size bytes (at least 1) in the ANSI code
   page, cut at a character boundary to leave room for the terminator;
   the rest of the field is zero-filled. Returns the bytes before the
   terminator. */
size_t emu_acp_text_put(const char* text, char* field, size_t size);

/* A new UTF-16 copy (malloc) of narrow text in the ANSI code page; null
   for null text or when out of memory. */
char16_t* emu_reg_acp_to_utf16_dup(const char* text);

#ifdef __cplusplus
}

#include "emu/win32/core/names.h"

/* An A call over its UTF-8 core: the name from the ANSI code page, or
   `failure` with the last error set when it cannot be had. */
template <typename R, typename Core>
R emu_through_acp_name(const char* name, R failure, Core core) {
  return emu_through_name_with(emu_acp_name_dup, name, failure, core);
}
#endif

#endif
