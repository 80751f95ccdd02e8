// Declarations shared by the FILE sources of emu/crt only.
#ifndef EMU_CRT_STDIO_INTERNAL_H
#define EMU_CRT_STDIO_INTERNAL_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_stdio.h"

// What the C runtime knows about a stream beyond glibc's FILE. One entry per
// FILE opened here; a FILE without an entry is a binary stream over its own
// descriptor.
enum {
  CRT_STREAM_TEXT = 0x1,      // text mode
  CRT_STREAM_COMMAND = 0x2,   // from _popen: closing waits for `child`
  CRT_STREAM_UNIT_IN = 0x4,   // `unit_in` is the next unit fgetwc returns
  CRT_STREAM_HIGH_OUT = 0x8,  // `high_out` waits for its low surrogate
};

typedef struct crt_stream {
  FILE* file;
  uint32_t flags;
  int32_t fd;                    // the descriptor (also for streams glibc sees as -1)
  pid_t child;                   // CRT_STREAM_COMMAND
  char16_t unit_in;              // CRT_STREAM_UNIT_IN
  char16_t high_out;             // CRT_STREAM_HIGH_OUT
  struct crt_seam_cookie* seam;  // streams over files: what their I/O functions hold
  struct crt_stream* next;
} crt_stream;

// A new entry, not yet recorded; null with errno ENOMEM.
crt_stream* crt_stream_new(uint32_t flags, int32_t fd, pid_t child);
// Records the entry for file, dropping what was recorded for the same FILE
// address before (a FILE closed behind the runtime's back).
void crt_stream_insert(crt_stream* entry, FILE* file);
// The entry of a stream, or null. Valid until the stream is closed; its wide
// fields are changed only by the holder of the stream's lock.
crt_stream* crt_stream_find(FILE* file);
// Removes the entry and hands it to the caller (free with free), or null.
crt_stream* crt_stream_take(FILE* file);

// Parsed Windows mode string.
typedef struct crt_open_mode {
  int32_t oflag;          // _open flags: access, _O_CREAT, _O_TRUNC, _O_APPEND
  char stdio_mode[4];     // glibc's form: "r", "w", "a", "r+", "w+" or "a+"
  uint32_t stream_flags;  // CRT_STREAM_TEXT or 0
  int32_t delete_on_close;
} crt_open_mode;

// 0, or -1 with errno CRT_EINVAL.
int crt_parse_mode(const char* mode, crt_open_mode* out);
// Copies a wide mode string as narrow text (modes are ASCII); 0, or -1 with
// CRT_EINVAL for a null, non-ASCII or over-long mode.
enum { CRT_MODE_MAX = 32 };
int crt_narrow_mode(const char16_t* mode, char* out, size_t size);

// Makes and records a stream over an open descriptor, which the stream then
// owns; a file gets a stream whose calls pass the system-call seam, a pipe
// or socket opened for writing one whose writes never raise SIGPIPE. Null with errno (the descriptor stays open then).
FILE* crt_stream_over_fd(int32_t fd, const crt_open_mode* mode, uint32_t extra_flags, pid_t child);
// A stream over a pipe or socket whose writes fail with EPIPE instead of
// raising SIGPIPE; closing it closes fd. Null with errno.
FILE* crt_pipe_stream(int32_t fd, const crt_open_mode* mode);
// A stream over a file whose reads, writes, seeks and close pass the
// system-call seam; closing it closes fd. *cookie is what its functions
// hold. Null with errno.
FILE* crt_seam_stream(int32_t fd, const crt_open_mode* mode, struct crt_seam_cookie** cookie);
// Points a stream of crt_seam_stream at fd, opened with mode, in place of
// its file (which is closed): the FILE stays, as freopen keeps it. 0 or -1.
int crt_seam_stream_reopen(FILE* file, struct crt_seam_cookie* cookie, int32_t fd, const crt_open_mode* mode);

// Text-mode aware byte read with the stream locked by the caller (entry is
// the stream's entry or null): in text mode a CR directly followed by LF
// reads as the LF alone. The byte, or EOF.
int crt_getc_locked(FILE* file, const crt_stream* entry);
// Up to room bytes into out with the stream locked by the caller, the
// same bytes crt_getc_locked gives one at a time, but taken from glibc's
// buffer a block at a time: through the first LF when to_lf. The count;
// fewer than room only after that LF, at the end of the input or on an
// error.
size_t crt_read_bytes_locked(FILE* file, const crt_stream* entry, char* out, size_t room, bool to_lf);
// One 16-bit unit in or out with the stream locked by the caller: the unit,
// or -1 at end of input or on failure (errno CRT_EILSEQ for a bad sequence).
int32_t crt_getwc_locked(FILE* file, crt_stream* entry);
int32_t crt_putwc_locked(char16_t unit, FILE* file, crt_stream* entry);
// Drops a unit held back by the wide functions (after a seek).
void crt_drop_held_units(crt_stream* entry);

// Waits for a command of _popen; its exit code, or -1 with ECHILD.
int32_t crt_wait_command(pid_t child);

// Calls f() with the stream locked and returns what it returns; a null
// stream fails at once with CRT_EINVAL and `failure`.
template <typename R, typename F>
R crt_locked(FILE* stream, R failure, F f) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return failure;
  }
  flockfile(stream);
  const R result = f();
  funlockfile(stream);
  return result;
}

// The line reader of fgets and fgetws: elements through the first LF, or
// size - 1 of them, always terminated; null for bad arguments, for size 0,
// and at the end of the input before any element. get(file, entry) reads
// one element with the stream locked, negative at the end.
template <typename Char, typename Get>
Char* crt_read_line(Char* buffer, int32_t size, FILE* stream, Get get) {
  if ((buffer == nullptr && size != 0) || size < 0 || stream == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  if (size == 0) return nullptr;
  flockfile(stream);
  crt_stream* entry = crt_stream_find(stream);
  Char* p = buffer;
  for (int32_t room = size - 1; room > 0; --room) {
    const int32_t c = get(stream, entry);
    if (c < 0) {
      if (p == buffer) {
        funlockfile(stream);
        return nullptr;
      }
      break;
    }
    *p++ = static_cast<Char>(c);
    if (c == '\n') break;
  }
  *p = 0;
  funlockfile(stream);
  return buffer;
}

#endif
