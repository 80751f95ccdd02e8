// Closing a substitute of the enciphered-file layer: a file opened for
// writing gets the substitute's content enciphered. The enciphered copy is
// written to a temporary in the file's directory and moves over the file
// only once it is whole, so a failed write-back keeps the old file; it
// takes the file's mode, owner and group first, so a private file stays
// private.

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

// A raw handle on a new file beside the one named to, made exclusively
// ("wbx", which follows no link) under a name nobody can predict, so that
// nothing planted there is written through. Null when none can be made.
pfa* open_temporary_beside(const char* to) {
  char name[PFA_NAME_SIZE + 8];
  if (pfu_temp_sibling(to, name, PFA_NAME_SIZE) != 1) return nullptr;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  h->flags |= PFA_FLAG_RAW;
  h->encoding = PFA_ENC_RAW;
  if (pfa_parse_to_pro_file(h, name) != PFA_E_NO_ERROR || pfa_fopen(h, 0, "wbx") != PFA_E_NO_ERROR)
    pfa_free_pro_file(&h);
  return h;
}

}  // namespace

int32_t pfa_enc_write_back(pfa* substitute, const pfac_info* info) {
  pfa* file = pfa_duplicate(info->opened);
  if (file == nullptr) return PFA_E_OUT_OF_MEMORY;
  file->flags |= PFA_FLAG_RAW;
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  pfa* temporary = pfa_get_full_name(file, to) == PFA_E_NO_ERROR ? open_temporary_beside(to) : nullptr;
  if (temporary == nullptr) {
    pfa_dispose(&file);
    return PFA_E_CANT_WRITE;
  }
  int32_t status = pfa_write_file(temporary, 4, kMagic);
  if (status == PFA_E_NO_ERROR) status = pfa_rewind_file(substitute);
  if (status == PFA_E_NO_ERROR)
    status =
        pfa_and_copy(substitute, temporary, reinterpret_cast<const char*>(pfac_layer.key), pfac_layer.key_length, 0);
  const int32_t closed = pfa_close(temporary);
  if (status == PFA_E_NO_ERROR) status = closed;
  if (status == PFA_E_NO_ERROR) status = pfa_keep_mode(file, temporary);
  const bool named = pfa_get_full_name(temporary, from) == PFA_E_NO_ERROR;
  if (status == PFA_E_NO_ERROR && (!named || !pfafs_os_move_file_ex(from, to, MOVEFILE_REPLACE_EXISTING)))
    status = PFA_E_CANT_WRITE;
  if (status != PFA_E_NO_ERROR && named) pfafs_os_delete_file(from);
  pfa_dispose(&temporary);
  pfa_dispose(&file);
  return status;
}

int32_t pfa_enc_substitute_finish(pfa* substitute, int32_t* status) {
  pfac_info* info = nullptr;
  if (pfac_get_info(substitute, &info) != PFA_E_NO_ERROR) return 0;
  *status = PFA_E_NO_ERROR;
  if (info->decision == PFAC_WRITE && pfac_mode_writes(info->mode)) *status = pfa_enc_write_back(substitute, info);
  pfa_dispose(&substitute);
  return 1;
}
