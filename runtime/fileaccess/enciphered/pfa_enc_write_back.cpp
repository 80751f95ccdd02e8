// Closing a substitute of the enciphered-file layer: a file opened for
// writing gets the substitute's content enciphered. The enciphered copy is
// written to a temporary in the file's directory and moves over the file
// only once it is whole, so a failed write-back keeps the old file.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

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
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

const uint8_t kMagic[4] = {PFAC_MAGIC_0, PFAC_MAGIC_1, PFAC_MAGIC_2, PFAC_MAGIC_3};

// A raw handle beside the file, under a name no other writer picks.
pfa* temporary_beside(const pfa* file) {
  static int32_t g_serial = 0;
  pfa* h = pfa_duplicate(file);
  if (h == nullptr) return nullptr;
  char base[PFA_NAME_SIZE];
  pfa_get_component(h, PFA_COMP_NAME, base, sizeof base);
  char name[PFA_NAME_SIZE + 32];
  snprintf(name, sizeof name, "%s~enc%d_%d", base, static_cast<int32_t>(getpid()), ++g_serial);
  if (pfa_put_component(h, PFA_COMP_NAME, name) != PFA_E_NO_ERROR) pfa_dispose(&h);
  return h;
}

}  // namespace

int32_t pfa_enc_write_back(pfa* substitute, const pfac_info* info) {
  pfa* file = pfa_duplicate(info->opened);
  if (file == nullptr) return PFA_E_OUT_OF_MEMORY;
  file->flags |= PFA_FLAG_RAW;
  pfa* temporary = temporary_beside(file);
  if (temporary == nullptr) {
    pfa_dispose(&file);
    return PFA_E_OUT_OF_MEMORY;
  }
  temporary->encoding = PFA_ENC_RAW;
  int32_t status = pfa_fopen(temporary, 0, "wb");
  const bool made = status == PFA_E_NO_ERROR;
  if (made) status = pfa_write_file(temporary, 4, kMagic);
  if (status == PFA_E_NO_ERROR) status = pfa_rewind_file(substitute);
  if (status == PFA_E_NO_ERROR)
    status =
        pfa_and_copy(substitute, temporary, reinterpret_cast<const char*>(pfac_layer.key), pfac_layer.key_length, 0);
  if (made) {
    const int32_t closed = pfa_close(temporary);
    if (status == PFA_E_NO_ERROR) status = closed;
  }
  char from[PFA_NAME_SIZE], to[PFA_NAME_SIZE];
  const bool named = pfa_get_full_name(temporary, from) == PFA_E_NO_ERROR && pfa_get_full_name(file, to) == 0;
  if (status == PFA_E_NO_ERROR && (!named || !pfafs_os_move_file_ex(from, to, MOVEFILE_REPLACE_EXISTING)))
    status = PFA_E_CANT_WRITE;
  if (status != PFA_E_NO_ERROR && made && named) pfafs_os_delete_file(from);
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
