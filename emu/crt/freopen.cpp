// freopen and _wfreopen: the stream is closed and the name opened in its
// place, keeping the FILE pointer where glibc can reopen it (so
// freopen(name, "w", stdout) redirects stdout itself).
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/core/sys_seam.h"

// Closes the stream after a failure, keeping the failure's errno.
static FILE* fail_closing(FILE* stream) {
  int err = errno;
  crt_fclose(stream);
  errno = err;
  return nullptr;
}

// A stream over a file keeps its FILE and its I/O functions, which are
// pointed at the newly opened file (glibc cannot reopen such a stream).
static FILE* reopen_seam_stream(const char* name, char* path, const crt_open_mode& parsed, FILE* stream,
                                crt_stream* old) {
  int fd = path != nullptr ? _sopen(name, parsed.oflag, _SH_DENYNO, _S_IREAD | _S_IWRITE) : -1;
  crt_stream* entry = fd >= 0 ? crt_stream_new(parsed.stream_flags, fd, 0) : nullptr;
  if (entry == nullptr) {
    if (fd >= 0) emu_sys_close(fd);
    free(path);
    return fail_closing(stream);
  }
  entry->seam = old->seam;
  free(crt_stream_take(stream));
  crt_stream_insert(entry, stream);
  const int rc = crt_seam_stream_reopen(stream, entry->seam, fd, &parsed);
  if (rc == 0 && parsed.delete_on_close) emu_sys_unlink(path);
  free(path);
  if (rc != 0) return fail_closing(stream);
  return stream;
}

extern "C" FILE* crt_freopen(const char* name, const char* mode, FILE* stream) {
  crt_open_mode parsed;
  if (name == nullptr || name[0] == '\0' || stream == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (crt_parse_mode(mode, &parsed) != 0) return nullptr;
  crt_stream* old = crt_stream_find(stream);
  if (old != nullptr && old->seam != nullptr)
    return reopen_seam_stream(name, crt_linux_path(name), parsed, stream, old);
  int saved = errno;
  bool in_place = fileno(stream) >= 0 && (old == nullptr || (old->flags & CRT_STREAM_COMMAND) == 0);
  errno = saved;
  if (!in_place) {
    // A command stream or a pipe stream of our own cannot be reopened by
    // glibc: it is closed and a new stream opened.
    crt_fclose(stream);
    return crt_fopen(name, mode);
  }
  // The name is opened once with the runtime's checks (read-only files,
  // directories, missing paths), so that glibc's reopen, which cannot fail
  // cleanly (its FILE would be left closed and unfreeable), meets a name
  // known to open.
  int probe = _sopen(name, parsed.oflag, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  if (probe < 0) return fail_closing(stream);
  emu_sys_close(probe);
  char* path = crt_linux_path(name);
  crt_stream* entry = path != nullptr ? crt_stream_new(parsed.stream_flags, -1, 0) : nullptr;
  if (entry == nullptr) {
    free(path);
    return fail_closing(stream);
  }
  free(crt_stream_take(stream));
  char how[6];
  strcpy(how, parsed.stdio_mode);
  strcat(how, "e");  // close-on-exec
  FILE* file = freopen(path, how, stream);
  int err = file != nullptr ? 0 : crt_errno_from_linux(errno);
  if (file != nullptr && parsed.delete_on_close) emu_sys_unlink(path);
  free(path);
  if (file == nullptr) {
    free(entry);
    errno = err;
    return nullptr;
  }
  entry->fd = fileno(file);
  crt_stream_insert(entry, file);
  return file;
}

extern "C" FILE* _wfreopen(const char16_t* name, const char16_t* mode, FILE* stream) {
  char narrow_mode[CRT_MODE_MAX];
  if (name == nullptr || stream == nullptr || crt_narrow_mode(mode, narrow_mode, sizeof narrow_mode) != 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* narrow_name = crt_to_utf8(name);
  if (narrow_name == nullptr) return nullptr;
  FILE* file = crt_freopen(narrow_name, narrow_mode, stream);
  int err = errno;
  free(narrow_name);
  errno = err;
  return file;
}
