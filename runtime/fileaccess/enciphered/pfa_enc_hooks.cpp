// pfac_init and the enciphered-file layer's "ctpfa" hooks: before a file is
// opened, after a file was moved, after a file was copied.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Connects the enciphered-file layer to the opening, moving and copying of files. The open hook
// hands the opener a temporary stream in place of the file, filled with plain content when the
// mode reads, and attaches the details needed to write it back. The move and copy hooks keep the
// list of names in step with the files. pfac_init stores the key and registers all three.
bool raw(const pfa* h) { return h != nullptr && (h->flags & PFA_FLAG_RAW) != 0; }

int32_t open_hook(int32_t, void*, pfa* h, const char* mode, pfa** substitute) {
  if (pfac_layer.key_length == 0 || raw(h) || mode == nullptr || substitute == nullptr || raw(*substitute)) return 0;
  pfa* earlier = *substitute;
  // A substitute from an earlier hook is judged in place of the handle, since it holds the content
  // that would be read.
  const int32_t decision = pfac_decide(earlier != nullptr ? earlier : h, mode);
  if (decision == PFAC_REFUSED) return PFA_E_CANT_OPEN;
  // The decision must also suit the mode: pfac_decide answers PFAC_WRITE for an unlisted file
  // opened with "r", and that open is left alone here.
  if (decision == PFAC_LEAVE || (decision == PFAC_WRITE && !pfac_mode_writes(mode)) ||
      (decision == PFAC_LISTED_READ && !pfac_mode_reads(mode)))
    return 0;
  pfa* temporary = pfafs_tmpfile_pfa();
  if (temporary == nullptr) return PFA_E_CANT_OPEN;
  auto* info = static_cast<pfac_info*>(memmgr_getmem(sizeof(pfac_info)));
  int32_t status = info != nullptr ? PFA_E_NO_ERROR : PFA_E_OUT_OF_MEMORY;
  if (info != nullptr) {
    memset(info, 0, sizeof *info);
    info->opened = h;
    info->earlier = earlier;
    info->decision = decision;
    // At most 11 characters are copied into the zeroed block, so the text stays terminated.
    strncpy(info->mode, mode, sizeof info->mode - 1);
    // Until it is attached, the block belongs to this function and is freed by hand; afterwards
    // disposing of the temporary is enough.
    if (pfac_set_info(temporary, info) != PFA_E_NO_ERROR) {
      memmgr_freemem(info);
      status = PFA_E_CANT_OPEN;
    }
  }
  // Append mode counts as reading, so the old content is loaded first; "w" starts with an empty
  // temporary.
  if (status == PFA_E_NO_ERROR && pfac_mode_reads(mode)) status = pfac_preread(temporary, info);
  if (status != PFA_E_NO_ERROR) {
    pfa_dispose(&temporary);
    return status;
  }
  *substitute = temporary;
  return 0;
}

// The list follows a listed file to its new name.
int32_t move_hook(int32_t, void*, pfa* source, pfa* target) {
  char from[PFA_NAME_SIZE], to[PFA_NAME_SIZE];
  if (pfac_absolute_name(source, from) != PFA_E_NO_ERROR || !pfac_listed(from)) return 0;
  // Removing before adding keeps the entry when both names are equal; the other order would drop
  // it.
  pfac_list_remove(from);
  if (pfac_absolute_name(target, to) == PFA_E_NO_ERROR) pfac_list_add(to);
  return 0;
}

// A copy of a listed file is listed too.
int32_t copy_hook(int32_t, void*, pfa* source, pfa* target) {
  char from[PFA_NAME_SIZE], to[PFA_NAME_SIZE];
  if (pfac_absolute_name(source, from) != PFA_E_NO_ERROR || !pfac_listed(from)) return 0;
  if (pfac_absolute_name(target, to) == PFA_E_NO_ERROR) pfac_list_add(to);
  return 0;
}

}  // namespace

extern "C" void pfac_init(pfac_decide_fn decide, const char* key, int32_t key_length) {
  if (pfac_layer.decide != nullptr) {
    dbg_err_crash_fmt("pfac_init", "callback already set!");
    return;
  }
  if (key_length > PFAC_KEY_BYTES) {
    dbg_info_msg("pfac_init", "only using first 32 bytes of provided %d", key_length);
    key_length = PFAC_KEY_BYTES;
  }
  // Without a usable key the hooks are still registered, but a length of 0 makes open_hook return
  // at once.
  if (key == nullptr || key_length < 0) key_length = 0;
  pfac_layer.decide = decide;
  pfac_layer.key_length = key_length;
  memset(pfac_layer.key, 0, sizeof pfac_layer.key);
  if (key_length > 0) memcpy(pfac_layer.key, key, static_cast<size_t>(key_length));
  pfa_ctpfa_add(PFA_CTPFA_BEFORE_FOPEN, pfa_ctpfa_erase(&open_hook), nullptr, nullptr);
  pfa_ctpfa_add(PFA_CTPFA_MOVE, pfa_ctpfa_erase(&move_hook), nullptr, nullptr);
  pfa_ctpfa_add(PFA_CTPFA_COPY, pfa_ctpfa_erase(&copy_hook), nullptr, nullptr);
}
