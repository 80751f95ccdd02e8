// Closing a substitute of the enciphered-file layer: a file opened for
// writing gets the substitute's content enciphered, through the system's
// replace of the file, so a failed write-back keeps the old file and a
// private file stays private.

#include "emu/win32/files/file_replace.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

const uint8_t kMagic[4] = {PFAC_MAGIC_0, PFAC_MAGIC_1, PFAC_MAGIC_2, PFAC_MAGIC_3};

}  // namespace

int32_t pfa_enc_write_back(pfa* substitute, const pfac_info* info) {
  pfa* file = pfa_duplicate(info->opened);
  if (file == nullptr) return PFA_E_OUT_OF_MEMORY;
  // The enciphered bytes go out as they are, through a handle that passes
  // no open hook: the write-back is never itself given a substitute.
  emu_replace* replace = nullptr;
  pfa* out = nullptr;
  int32_t status = pfa_replace_open(file, "wb", EMU_REPLACE_IN_PLACE, nullptr, &replace, &out);
  if (status != PFA_E_NO_ERROR) {
    pfa_dispose(&file);
    return status == PFA_E_OUT_OF_MEMORY ? status : PFA_E_CANT_WRITE;
  }
  out->flags |= PFA_FLAG_RAW;
  out->encoding = PFA_ENC_RAW;
  status = pfa_write_file(out, 4, kMagic);
  if (status == PFA_E_NO_ERROR) status = pfa_rewind_file(substitute);
  if (status == PFA_E_NO_ERROR)
    status = pfa_and_copy(substitute, out, reinterpret_cast<const char*>(pfac_layer.key), pfac_layer.key_length, 0);
  status = pfa_replace_finish(replace, &out, status);
  pfa_dispose(&file);
  return status == PFA_E_NO_ERROR || status == PFA_E_OUT_OF_MEMORY ? status : PFA_E_CANT_WRITE;
}

int32_t pfa_enc_substitute_finish(pfa* substitute, int32_t* status) {
  pfac_info* info = nullptr;
  if (pfac_get_info(substitute, &info) != PFA_E_NO_ERROR) return 0;
  *status = PFA_E_NO_ERROR;
  if (info->decision == PFAC_WRITE && pfac_mode_writes(info->mode)) *status = pfa_enc_write_back(substitute, info);
  pfa_dispose(&substitute);
  return 1;
}
