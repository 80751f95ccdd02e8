// pfac_preread: a substitute filled with the plain content of the file it
// stands for.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

// The file's name as the report gives it.
constexpr int32_t kReportNameFlags = 24;
const uint8_t kMagic[4] = {PFAC_MAGIC_0, PFAC_MAGIC_1, PFAC_MAGIC_2, PFAC_MAGIC_3};

int32_t fill(pfa* file, pfa* substitute, const pfac_info* info) {
  char head[4] = {};
  int32_t got = 0;
  const int32_t read = pfa_read_file(file, 4, &got, head);
  const bool enciphered = read == PFA_E_NO_ERROR && got == 4 && memcmp(head, kMagic, 4) == 0;
  if (enciphered)
    return pfa_and_copy(file, substitute, reinterpret_cast<const char*>(pfac_layer.key), pfac_layer.key_length, 1);
  // An empty file, or one being written that was not enciphered before,
  // is taken as plain text; a listed file being read must be enciphered.
  if (info->decision == PFAC_WRITE && (read == PFA_E_QUIT || read == PFA_E_NO_ERROR)) {
    if (got == 0) return PFA_E_NO_ERROR;
    const int32_t status = pfa_set_file_position(file, 0);
    return status != PFA_E_NO_ERROR ? status : pfa_copy_open_streams(file, substitute);
  }
  char name[PFA_NAME_SIZE] = "";
  pfa_get_file_name(file, kReportNameFlags, name);
  dbg_info_msg("pfac_preread", "%s: unrecognized file format", name);
  return PFA_E_CANT_OPEN;
}

}  // namespace

extern "C" int32_t pfac_preread(pfa* substitute, pfac_info* info) {
  if (!pfa_is_valid(substitute) || info == nullptr) return PFA_E_INVALID_INPUT;
  pfa* file = pfa_duplicate(info->earlier != nullptr ? info->earlier : info->opened);
  if (file == nullptr) return PFA_E_OUT_OF_MEMORY;
  file->flags |= PFA_FLAG_RAW;
  file->encoding = PFA_ENC_RAW;
  int32_t status = pfa_fopen(file, 0, "rb");
  if (status == PFA_E_NO_ERROR) {
    status = fill(file, substitute, info);
  } else if (strchr(info->mode, 'a') != nullptr) {
    // Appending to a file that is not there yet starts empty.
    status = PFA_E_NO_ERROR;
  }
  pfa_dispose(&file);
  if (status == PFA_E_NO_ERROR && strchr(info->mode, 'a') == nullptr) status = pfa_rewind_file(substitute);
  return status;
}
