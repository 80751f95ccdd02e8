/* Shared within the Windows stand-in: result texts handed to caller
   buffers, names made UTF-8, a growing string and the case folding of names. */
#ifndef EMU_WIN32_NAMES_H
#define EMU_WIN32_NAMES_H

#include <stddef.h>
#include <stdint.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Hands a result text (UTF-8) to a caller's buffer of size units: when it
   fits with its terminator, copies both and returns its length; otherwise
   copies nothing and returns the size needed, terminator included. The W
   form counts and copies UTF-16 units; for text that is not UTF-8 it sets
   ERROR_NO_UNICODE_TRANSLATION and returns 0. */
DWORD emu_result_text_a(const char* text, LPSTR buffer, DWORD size);
DWORD emu_result_text_w(const char* text, LPWSTR buffer, DWORD size);
/* The same for a text just made (from malloc; freed here): a null text is a
   failure whose Windows error is error, and gives 0. */
DWORD emu_result_made_a(char* text, DWORD error, LPSTR buffer, DWORD size);
DWORD emu_result_made_w(char* text, DWORD error, LPWSTR buffer, DWORD size);
/* A wide name (file, directory, library) as UTF-8, from malloc; null with
   *error ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER for a null name, or
   ERROR_INVALID_NAME for ill-formed UTF-16. */
char* emu_wide_name_dup(const char16_t* name, DWORD* error);

/* False, with ERROR_INVALID_PARAMETER, for a null buffer of non-zero size. */
BOOL emu_result_buffer_usable(const void* buffer, DWORD size);

/* Growing byte string; data is NUL-terminated whenever it is not null. */
typedef struct emu_strbuf {
  char* data;
  size_t len;
  size_t cap;
} emu_strbuf;
/* Appends n bytes; 0, or -1 when out of memory (the buffer is unchanged). */
int emu_strbuf_append(emu_strbuf* b, const char* s, size_t n);

/* Simple upper-case mapping used for case-free name comparison. */
uint32_t emu_fold_case(uint32_t cp);

#ifdef __cplusplus
}

#include <stdlib.h>
#include <string.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/utf.h"

/* A call over its UTF-8 core: calls call with the name as dup makes it
   (UTF-8, malloc) and returns its result, or `failure` with the last error
   set when the name cannot be had. */
template <typename Text, typename R, typename Call>
R emu_through_name_with(char* (*dup)(const Text*, DWORD*), const Text* name, R failure, Call call) {
  DWORD error = ERROR_SUCCESS;
  char* name8 = dup(name, &error);
  if (name8 == nullptr) {
    SetLastError(error);
    return failure;
  }
  const R result = call(name8);
  free(name8);
  return result;
}

/* A W call through its A twin. */
template <typename R, typename Call>
R emu_through_narrow_name(const char16_t* name, R failure, Call a_call) {
  return emu_through_name_with(emu_wide_name_dup, name, failure, a_call);
}

/* Calls put(c) for each character of a UTF-8 name folded as
   emu_name_compare_nocase folds it; an ill-formed byte gives 0x110000 plus
   its value, above every character. Two names are equal ignoring case
   exactly when they give the same characters. */
template <typename Put>
void emu_fold_name(const char* name, Put put) {
  const size_t n = strlen(name);
  for (size_t i = 0; i < n;) {
    uint32_t c;
    size_t len = emu_utf8_decode(name + i, n - i, &c);
    if (len == 0)
      c = 0x110000u + static_cast<unsigned char>(name[i]), len = 1;
    else
      c = emu_fold_case(c);
    put(c);
    i += len;
  }
}
#endif

#endif
