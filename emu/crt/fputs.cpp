// fputs: the text without its terminator; 0 or EOF.
#include <errno.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

// Measures the text before locking, then writes it in one call; a short write gives EOF, and empty
// text gives 0.
extern "C" int32_t crt_fputs(const char* text, FILE* stream) {
  if (text == nullptr || stream == nullptr) {
    errno = CRT_EINVAL;
    return EOF;
  }
  size_t n = strlen(text);
  flockfile(stream);
  size_t written = fwrite_unlocked(text, 1, n, stream);
  funlockfile(stream);
  return written == n ? 0 : EOF;
}
