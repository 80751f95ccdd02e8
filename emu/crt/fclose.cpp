// fclose: closes any stream and forgets what the runtime knew about it.
#include <errno.h>
#include <stdlib.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

extern "C" int32_t crt_fclose(FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return EOF;
  }
  crt_stream* entry = crt_stream_take(stream);
  int rc = fclose(stream);
  int err = errno;
  if (entry != nullptr && (entry->flags & CRT_STREAM_COMMAND) != 0) crt_wait_command(entry->child);
  free(entry);
  if (rc != 0) {
    errno = crt_errno_from_linux(err);
    return EOF;
  }
  return 0;
}
