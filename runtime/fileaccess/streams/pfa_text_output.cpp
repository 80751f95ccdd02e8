// Text written to a handle's stream without formatting: raw bytes that are
// never converted, whole texts, and the flush of the location's buffer.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

extern "C" int32_t pfa_write_raw(pfa* h, int32_t n, const void* data) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if (n == 0) return PFA_E_NO_ERROR;
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  if (n < 0 || data == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t remote = pfa_remote_flag(h);
  const int32_t turned = pfa_set_direction(h, PfaWriteFile);
  if (turned != PFA_E_NO_ERROR) return turned;
  return pfaloc_call_FLPII(h, PfaWriteFile, const_cast<void*>(data), n, remote);
}

extern "C" int32_t pfa_fputs(pfa* h, const char* text) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  if (text == nullptr) return PFA_E_INVALID_INPUT;
  // An undecided stream goes through the converting write too, which makes
  // the decision and writes a byte-order mark first where one is due.
  if (pfa_stream_will_transcode(h)) return pfa_write_file(h, static_cast<int32_t>(strlen(text)), text);
  const int32_t turned = pfa_set_direction(h, PfaWriteFile);
  if (turned != PFA_E_NO_ERROR) return turned;
  return pfaloc_call_FLP(h, PfaFputs, const_cast<char*>(text));
}

extern "C" int32_t pfa_flush_file(pfa* h) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  return pfaloc_call_FL(h, PfaFlushFile);
}
