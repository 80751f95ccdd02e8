// fgets: a line through its LF, or size - 1 bytes, always terminated.
#include "emu/crt/stdio_internal.h"

extern "C" char* crt_fgets(char* buffer, int32_t size, FILE* stream) {
  return crt_read_line(buffer, size, stream, [](FILE* f, crt_stream* entry) { return crt_getc_locked(f, entry); });
}
