// The checks and the filling read shared by the coder copies.
#include "runtime/fileaccess/streams/pfa_coders_internal.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

int32_t pfa_coder_check(pfa* source, pfa* target, bool check_target) {
  if (!pfa_is_valid(source) || source->obj_type == PFA_OBJ_DIR || !pfa_is_valid(target)) return PFA_E_NOT_VALID;
  if (pfa_access(source, 0) == 0) return PFA_E_NOT_FOUND;
  if (pfa_access(source, 4) == 0) return PFA_E_NO_ACCESS;
  if (check_target && pfa_access(target, 2) == 0) return PFA_E_NO_ACCESS;
  return PFA_E_NO_ERROR;
}

// A read may come back short before the end (a pipe, a transcoded
// stream); the coders want whole chunks, so the read is repeated.
int32_t pfa_coder_read_full(pfa* h, int32_t n, int32_t* count, uint8_t* buf) {
  *count = 0;
  while (*count < n) {
    int32_t got = 0;
    const int32_t status = pfa_read_file(h, n - *count, &got, reinterpret_cast<char*>(buf) + *count);
    if (status == PFA_E_QUIT) break;
    if (status != PFA_E_NO_ERROR) return status;
    if (got <= 0) break;
    *count += got;
  }
  return *count > 0 ? PFA_E_NO_ERROR : PFA_E_QUIT;
}
