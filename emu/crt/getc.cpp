// Byte input: fgetc, _getc_nolock, ungetc and the block reader under fread
// and fgets, with the text-mode rule that a CR directly followed by
// LF reads as the LF alone.
#include <errno.h>
#include <string.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/stdio_internal.h"

int crt_getc_locked(FILE* file, const crt_stream* entry) {
  int c = getc_unlocked(file);
  if (c != '\r' || entry == nullptr || (entry->flags & CRT_STREAM_TEXT) == 0) return c;
  int next = getc_unlocked(file);
  if (next == '\n') return '\n';
  // Pushing back the byte just read only steps glibc's buffer back, so the
  // file position stays exact.
  if (next != EOF) ungetc(next, file);
  return '\r';
}

namespace {

// The bytes glibc holds ahead of the read position, those getc_unlocked
// hands out next without a system call (its own test of the same fields),
// or null; none while writes wait in the buffer.
const char* buffered_ahead(FILE* file, size_t* n) {
  if (file->_IO_write_ptr > file->_IO_write_base || file->_IO_read_ptr >= file->_IO_read_end) return nullptr;
  *n = static_cast<size_t>(file->_IO_read_end - file->_IO_read_ptr);
  return file->_IO_read_ptr;
}

// Steps over n bytes that buffered_ahead gave, as n getc_unlocked calls do.
void take_buffered(FILE* file, size_t n) { file->_IO_read_ptr += n; }

}  // namespace

size_t crt_read_bytes_locked(FILE* file, const crt_stream* entry, char* out, size_t room, bool to_lf) {
  const bool text = entry != nullptr && (entry->flags & CRT_STREAM_TEXT) != 0;
  size_t got = 0;
  while (got < room) {
    size_t ahead = 0;
    const char* in = buffered_ahead(file, &ahead);
    if (in == nullptr) {
      // Nothing buffered: one byte the ordinary way fills the buffer again
      // (or meets the end, or an error, which the stream's flags keep).
      const int c = crt_getc_locked(file, entry);
      if (c == EOF) break;
      out[got++] = static_cast<char>(c);
      if (to_lf && c == '\n') break;
      continue;
    }
    size_t n = ahead < room - got ? ahead : room - got;
    bool at_lf = false;
    if (to_lf) {
      const void* lf = memchr(in, '\n', n);
      if (lf != nullptr) {
        n = static_cast<size_t>(static_cast<const char*>(lf) - in) + 1;
        at_lf = true;
      }
    }
    // In text mode a CR is read on its own, as it may pair with the LF
    // after it.
    const void* cr = text ? memchr(in, '\r', n) : nullptr;
    if (cr != nullptr) n = static_cast<size_t>(static_cast<const char*>(cr) - in);
    memcpy(out + got, in, n);
    take_buffered(file, n);
    got += n;
    if (cr == nullptr) {
      if (at_lf) break;
      continue;
    }
    const int c = crt_getc_locked(file, entry);
    if (c == EOF) break;
    out[got++] = static_cast<char>(c);
    if (to_lf && c == '\n') break;
  }
  return got;
}

extern "C" int32_t _getc_nolock(FILE* stream) { return crt_getc_locked(stream, crt_stream_find(stream)); }

extern "C" int32_t crt_fgetc(FILE* stream) {
  return crt_locked(stream, int32_t{EOF}, [&] { return _getc_nolock(stream); });
}

extern "C" int32_t crt_ungetc(int32_t c, FILE* stream) {
  if (stream == nullptr) {
    errno = CRT_EINVAL;
    return EOF;
  }
  return ungetc(c, stream);
}
