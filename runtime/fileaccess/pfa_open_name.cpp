// Opening a handle by plain name on the standard file system, and the
// raw-byte reads and writes over its stream. No transcoding: the
// bytes of the file are the bytes delivered.
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_open.h"
#include "runtime/fileaccess/pfafs_stream_internal.h"

namespace {

// The C stream under an open handle of the file-system location or the
// pseudo files (a substitute's for a substituted handle).
FILE* open_file(const pfa* h) {
  for (int hops = 0; hops < 8; ++hops) {
    if (!pfa_is_valid(h) || (h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return nullptr;
    if ((h->flags & PFA_FLAG_SUBSTITUTE) == 0) return pfafs_file(h->stream);
    h = static_cast<const pfa*>(h->stream->handle);
  }
  return nullptr;
}

}  // namespace

extern "C" pfa* pfa_open_name(const char* name, const char* mode, int32_t /*version_mode*/) {
  if (name == nullptr || mode == nullptr || name[0] == '\0' || strlen(name) >= PFA_NAME_SIZE) return nullptr;
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return nullptr;
  h->encoding = PFA_ENC_RAW;
  if (pfa_fopen(h, 0, mode) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return nullptr;
  }
  h->stream->file_encoding = PFA_ENC_RAW;
  return h;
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
