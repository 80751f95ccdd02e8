// Least stand-in until its owner lands.
#include "runtime/platform/pending_i39-exec.h"

extern "C" int32_t pfa_put_encode(pfa* h, int32_t encoding) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  h->encoding = encoding;
  return PFA_E_NO_ERROR;
}
