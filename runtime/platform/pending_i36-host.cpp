// Least stand-ins until their owner lands: the handle's full name opened on
// the standard file system, raw bytes read from it.
#include "runtime/platform/pending_i36-host.h"

#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/memmgr/memmgr.h"

// Opens a handle's full name as a C stream and reads raw bytes from it. pfa_fopen hangs a zeroed
// stream record on the handle and sets its open flag, which makes a second open fail.
// pfa_read_file gets the FILE back through pfa_stream_file.
extern "C" int32_t pfa_fopen(pfa* h, int32_t /*version_mode*/, const char* mode) {
  if (!pfa_is_valid(h) || mode == nullptr) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) != 0) return PFA_E_CANT_OPEN;
  char name[PFA_NAME_SIZE];
  pfa_get_full_name(h, name);
  auto* stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  if (stream == nullptr) return PFA_E_OUT_OF_MEMORY;
  memset(stream, 0, sizeof *stream);
  // The handle is changed only after both the allocation and the open have succeeded, so a failure
  // leaves it as it was.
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

extern "C" int32_t pfa_read_file(pfa* h, int32_t n, int32_t* count, char* buf) {
  if (count != nullptr) *count = 0;
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  FILE* f = pfa_stream_file(h);
  if (f == nullptr) return PFA_E_INACTIVE;
  if (n < 0 || (buf == nullptr && n > 0)) return PFA_E_INVALID_INPUT;
  const size_t got = fread(buf, 1, static_cast<size_t>(n), f);
  if (count != nullptr) *count = static_cast<int32_t>(got);
  if (ferror(f)) return PFA_E_ERROR;
  // A short read is a success: with 40 bytes left, asking for 100 gives 40, and only the next call
  // gives 0 and PFA_E_QUIT.
  return got == 0 && n > 0 ? PFA_E_QUIT : PFA_E_NO_ERROR;
}
