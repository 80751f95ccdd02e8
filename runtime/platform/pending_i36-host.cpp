// Least stand-ins until their owner lands: the handle's full name opened on
// the standard file system.
#include "runtime/platform/pending_i36-host.h"

#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/memmgr/memmgr.h"

extern "C" int32_t pfa_fopen(pfa* h, int32_t /*version_mode*/, const char* mode) {
  if (!pfa_is_valid(h) || mode == nullptr) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_CANT_OPEN;
  char name[PFA_NAME_SIZE];
  pfa_get_full_name(h, name);
  auto* stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  if (stream == nullptr) return PFA_E_OUT_OF_MEMORY;
  memset(stream, 0, sizeof *stream);
  FILE* f = btk_fopen(name, mode);
  if (f == nullptr) {
    memmgr_freemem(stream);
    return PFA_E_CANT_OPEN;
  }
  stream->handle = f;
  stream->file_encoding = PFA_ENC_RAW;
  stream->binary = strchr(mode, 'b') != nullptr ? 1u : 0u;
  h->encoding = PFA_ENC_RAW;
  h->stream = stream;
  h->flags |= PFA_FLAG_OPEN;
  return PFA_E_NO_ERROR;
}
