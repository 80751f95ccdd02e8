// _fdopen and _wfdopen: a stream over a descriptor that is already open.
#include "emu/crt/stdio_internal.h"

extern "C" FILE* _fdopen(int32_t fd, const char* mode) {
  crt_open_mode parsed;
  if (crt_parse_mode(mode, &parsed) != 0) return nullptr;
  return crt_stream_over_fd(fd, &parsed, 0, 0);
}

extern "C" FILE* _wfdopen(int32_t fd, const char16_t* mode) {
  char narrow_mode[CRT_MODE_MAX];
  if (crt_narrow_mode(mode, narrow_mode, sizeof narrow_mode) != 0) return nullptr;
  return _fdopen(fd, narrow_mode);
}
