// pfa_new_temp_file: a new private temporary file, opened.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/objects/pfa_ops.h"

// Allocates one handle and tries it under a newly made name each time creation fails, up to
// PFA_TEMP_NAME_TRIES times; the caller owns the handle returned.
extern "C" pfa* pfa_new_temp_file(int32_t type, const char* mode, int32_t keep_cipher) {
  if (mode == nullptr) return nullptr;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  for (int32_t i = 0; i < PFA_TEMP_NAME_TRIES; ++i) {
    if (pfa_make_temp_name(h, type) != PFA_E_NO_ERROR) break;
    if (!keep_cipher) h->flags |= PFA_FLAG_RAW;
    if (pfa_create_private_file(h, mode) == PFA_E_NO_ERROR) return h;
  }
  // Reached when naming fails or the tries run out.
  pfa_free_pro_file(&h);
  return nullptr;
}
