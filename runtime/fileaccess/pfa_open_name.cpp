// Opening and closing a handle by plain name on the standard file system,
// with raw bytes (no transcoding), and single bytes read from its stream.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/pending_i30-rw.h"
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
  pfa_free_stream(&h->stream);
  h->flags &= ~PFA_FLAG_OPEN;
  return status;
}

extern "C" int32_t pfa_fgetc(pfa* h) {
  if (!pfa_is_valid(h) || h->stream == nullptr) return PFA_E_CANT_OPEN;
  FILE* f = open_file(h);
  if (f == nullptr) return -1;
  int c = fgetc(f);
  return c == EOF ? -1 : c;
}

extern "C" FILE* pfa_stream_file(const pfa* h) { return open_file(h); }
