// Windows stream mode strings: "r", "w" or "a", then "+", "t" or "b", "x"
// (after "w" only: fail when the file exists), "p" (the stand-in's own: the
// file is for its owner alone, as _O_OWNER_ONLY), "L" (the stand-in's own:
// a link at the name is refused, as _O_NO_LINK), and the hints c/n (commit),
// S/R (access pattern), T (short-lived) and D (temporary), each group at
// most once; spaces are skipped.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

int crt_parse_mode(const char* mode, crt_open_mode* out) {
  if (mode == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  while (*mode == ' ') ++mode;
  int32_t access;
  switch (*mode) {
    case 'r': access = 0; break;
    case 'w': access = _O_CREAT | _O_TRUNC; break;
    case 'a': access = _O_CREAT | _O_APPEND; break;
    default: errno = CRT_EINVAL; return -1;
  }
  char kind = *mode;
  bool plus = false, text_or_binary = false, commit = false, pattern = false, short_lived = false;
  bool binary = false, temporary = false, exclusive = false, owner_only = false, no_link = false;
  for (++mode; *mode != '\0'; ++mode) {
    bool* group;
    switch (*mode) {
      case ' ': continue;
      case '+': group = &plus; break;
      case 't': group = &text_or_binary; break;
      case 'b':
        group = &text_or_binary;
        binary = true;
        break;
      case 'c':
      case 'n': group = &commit; break;
      case 'S':
      case 'R': group = &pattern; break;
      case 'T': group = &short_lived; break;
      case 'D': group = &temporary; break;
      case 'x':
        if (kind != 'w') {
          errno = CRT_EINVAL;
          return -1;
        }
        group = &exclusive;
        break;
      case 'p': group = &owner_only; break;
      case 'L': group = &no_link; break;
      default: errno = CRT_EINVAL; return -1;  // also the ",ccs=" suffix
    }
    if (*group) {
      errno = CRT_EINVAL;
      return -1;
    }
    *group = true;
  }
  if (exclusive) access |= _O_EXCL;
  if (owner_only) access |= _O_OWNER_ONLY;
  if (no_link) access |= _O_NO_LINK;
  out->oflag = access | (plus ? _O_RDWR : kind == 'r' ? _O_RDONLY : _O_WRONLY) | (binary ? _O_BINARY : _O_TEXT);
  out->stdio_mode[0] = kind;
  out->stdio_mode[1] = plus ? '+' : '\0';
  out->stdio_mode[2] = '\0';
  out->stdio_mode[3] = '\0';
  out->stream_flags = binary ? 0 : CRT_STREAM_TEXT;
  out->delete_on_close = temporary;
  return 0;
}

int crt_narrow_mode(const char16_t* mode, char* out, size_t size) {
  if (mode == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  size_t n = 0;
  for (; mode[n] != 0; ++n) {
    if (mode[n] >= 0x80 || n + 1 >= size) {
      errno = CRT_EINVAL;
      return -1;
    }
    out[n] = static_cast<char>(mode[n]);
  }
  out[n] = '\0';
  return 0;
}
