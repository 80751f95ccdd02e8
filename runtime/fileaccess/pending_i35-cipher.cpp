// Least stand-ins until their owners land.
#include "runtime/fileaccess/pending_i35-cipher.h"

#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_transfer.h"
#include "runtime/fileaccess/pfa_version.h"

// least stand-in until its owner lands
extern "C" int32_t pfa_flush_file(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr) return PFA_E_INACTIVE;
  return pfaloc_call_FL(h, PfaFlushFile);
}

// least stand-in until its owner lands
extern "C" int32_t pfa_copy_open_streams(pfa* source, pfa* target) {
  auto open = [](const pfa* h) {
    return pfa_is_valid(h) && h->obj_type != PFA_OBJ_DIR && (h->flags & PFA_FLAG_OPEN) != 0 && h->stream != nullptr;
  };
  if (!open(source) || !open(target)) return PFA_E_NOT_VALID;
  char buffer[0x1000];
  for (;;) {
    int32_t got = 0;
    const int32_t status = pfa_read_file(source, sizeof buffer, &got, buffer);
    if (status == PFA_E_QUIT) return PFA_E_NO_ERROR;
    if (status != PFA_E_NO_ERROR) return status;
    const int32_t written = pfa_write_file(target, got, buffer);
    if (written != PFA_E_NO_ERROR) return written;
  }
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_latest_version(pfa* h, int32_t* out) {
  int32_t version = 0;
  const int32_t status = pfa_resolve_version(h, 1, &version);
  if (status != PFA_E_NO_ERROR) return status;
  h->version = static_cast<int16_t>(version);
  if (out != nullptr) *out = version;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_library_search(pfa* dir, pfa* h, pfa** out) {
  if (!pfa_is_valid(dir) || !pfa_is_valid(h) || dir->obj_type != PFA_OBJ_DIR) return PFA_E_INVALID_INPUT;
  return pfaloc_call_FPP(dir, PfaLibrarySearch, h, out);
}
