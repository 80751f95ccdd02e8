// Least stand-ins until their owner lands: raw bytes read from a handle
// open on the standard file system.
#include "runtime/platform/pending_i36-host.h"

#include <stdio.h>

extern "C" int32_t pfa_read_file(pfa* h, int32_t n, int32_t* count, char* buf) {
  if (count != nullptr) *count = 0;
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  FILE* f = pfa_stream_file(h);
  if (f == nullptr) return PFA_E_INACTIVE;
  if (n < 0 || (buf == nullptr && n > 0)) return PFA_E_INVALID_INPUT;
  const size_t got = fread(buf, 1, static_cast<size_t>(n), f);
  if (count != nullptr) *count = static_cast<int32_t>(got);
  if (ferror(f)) return PFA_E_ERROR;
  return got == 0 && n > 0 ? PFA_E_QUIT : PFA_E_NO_ERROR;
}
