// Opening and closing a handle by plain name on the standard file system,
// and the raw-byte reads and writes over its stream. No transcoding: the
// bytes of the file are the bytes delivered.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

FILE* open_file(const pfa* h) {
  if (!pfa_is_valid(h) || (h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return nullptr;
  return static_cast<FILE*>(h->stream->handle);
}

}  // namespace

extern "C" pfa* pfa_open_name(const char* name, const char* mode, int32_t /*version_mode*/) {
  if (name == nullptr || mode == nullptr || name[0] == '\0' || strlen(name) >= PFA_NAME_SIZE) return nullptr;
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return nullptr;
  auto* stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  FILE* f = stream != nullptr ? btk_fopen(name, mode) : nullptr;
  if (f == nullptr) {
    memmgr_freemem(stream);
    pfa_free_pro_file(&h);
    return nullptr;
  }
  stream->handle = f;
  stream->file_encoding = PFA_ENC_RAW;
  stream->binary = strchr(mode, 'b') != nullptr ? 1u : 0u;
  h->encoding = PFA_ENC_RAW;
  h->stream = stream;
  h->flags |= PFA_FLAG_OPEN;
  return h;
}

extern "C" int32_t pfa_close(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  FILE* f = static_cast<FILE*>(h->stream->handle);
  int32_t status = f != nullptr && crt_fclose(f) != 0 ? PFA_E_CANT_WRITE : PFA_E_NO_ERROR;
  memmgr_freemem(h->stream);
  h->stream = nullptr;
  h->flags &= ~PFA_FLAG_OPEN;
  return status;
}

// Status of a transfer on h: 0 with *f set, else 11 or 10.
static int32_t stream_of(pfa* h, FILE** f) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  *f = open_file(h);
  return *f != nullptr ? PFA_E_NO_ERROR : PFA_E_INACTIVE;
}

extern "C" int32_t pfa_read_line(pfa* h, int32_t n, int32_t* count, char* buf) {
  if (count != nullptr) *count = 0;
  FILE* f = nullptr;
  int32_t status = stream_of(h, &f);
  if (status != PFA_E_NO_ERROR) return status;
  if (buf == nullptr || n < 0) return PFA_E_INVALID_INPUT;
  // Bytes are read one at a time so that an embedded NUL neither ends the
  // line early nor hides the count of bytes read.
  int32_t got = 0;
  while (got < n) {
    int c = fgetc(f);
    if (c == EOF) break;
    buf[got++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (count != nullptr) *count = got;
  if (got < n) buf[got] = '\0';
  if (got == 0 && n > 0) return PFA_E_QUIT;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_fgetc(pfa* h) {
  if (!pfa_is_valid(h) || h->stream == nullptr) return PFA_E_CANT_OPEN;
  FILE* f = open_file(h);
  if (f == nullptr) return -1;
  int c = fgetc(f);
  return c == EOF ? -1 : c;
}

extern "C" int32_t pfa_write_file(pfa* h, int32_t n, const void* data) {
  FILE* f = nullptr;
  int32_t status = stream_of(h, &f);
  if (status != PFA_E_NO_ERROR) return status;
  if (n < 0 || (data == nullptr && n > 0)) return PFA_E_INVALID_INPUT;
  if (n == 0) return PFA_E_NO_ERROR;
  return fwrite(data, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n) ? PFA_E_NO_ERROR : PFA_E_CANT_WRITE;
}

extern "C" FILE* pfa_stream_file(const pfa* h) { return open_file(h); }
