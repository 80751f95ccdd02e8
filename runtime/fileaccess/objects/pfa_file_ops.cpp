// Moving a file: a rename inside one location, else (or across devices) a
// copy and a delete; the "ctpfa" move callbacks told after a success.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/objects/pfa_kept_entry.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

// 1 when the target is the source itself under another name, 0 when not,
// PFU_IDENTITY_NO_MEMORY when it could not be asked. A change of letter
// case only inside one location, as the lookup finds the names, is a
// rename of the file, not a copy; a hard link of the file whose name is a
// twin of the source's (differing only in case) is another name of it,
// which a rename would not free.
int32_t is_itself(pfa* source, pfa* target, const char* from, const char* to) {
  const int32_t same = pfu_same_object(from, to);
  if (same != 1) return same == PFU_IDENTITY_NO_MEMORY ? same : 0;
  if (source->loc_type != target->loc_type) return 1;
  const int32_t entry = pfu_same_entry(from, to);
  if (entry == PFU_IDENTITY_NO_MEMORY) return entry;
  return entry == 1 ? 0 : 1;
}

}  // namespace

extern "C" int32_t pfa_move_file(pfa* source, pfa* target) {
  PfaParsedForm parsed_source(source);
  source = parsed_source.h;
  PfaParsedForm parsed_target(target);
  target = parsed_target.h;
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  // Each name is looked up once: the checks, the rename or the copy and the
  // delete all act on the entries found now.
  const PfaKeptEntry kept_source(source), kept_target(target);
  if (pfa_access(source, 0) != 1) return PFA_E_NOT_FOUND;
  if ((source->flags & PFA_FLAG_SUBSTITUTE) != 0) {
    dbg_info_msg("pfa_move_file", "substitute stream");
    return PFA_E_NOT_ALLOWED;
  }
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(source, from) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  pfa* made = nullptr;
  if (target->obj_type == PFA_OBJ_DIR) {
    pfa* home = pfa_new_location_dir(source);
    const bool same_place = home != nullptr && pfa_same_location(home, target) != 0;
    pfa_free_pro_file(&home);
    if (same_place) {
      dbg_info_msg("pfa_move_file", "can't copy to itself");
      return PFA_E_NOT_ALLOWED;
    }
    made = pfa_new_location_dir(target);
    if (made == nullptr) {
      dbg_info_msg("pfa_move_file", "can't allocate");
      return PFA_E_ERROR;
    }
    if (pfa_copy_type_and_version(source, made, 0) != PFA_E_NO_ERROR) {
      pfa_free_pro_file(&made);
      return PFA_E_NOT_VALID;
    }
    target = made;
  }
  int32_t status = PFA_E_NOT_VALID;
  const int32_t itself = pfa_get_full_name(target, to) == PFA_E_NO_ERROR ? is_itself(source, target, from, to) : -1;
  if (itself == PFU_IDENTITY_NO_MEMORY) {
    status = PFA_E_OUT_OF_MEMORY;
  } else if (itself == 1) {
    // One file under another spelling (a share and a drive, a hard link, a
    // link in a parent): the copy would cut it, the delete would take it.
    dbg_info_msg("pfa_move_file", "can't copy to itself");
    status = PFA_E_NOT_ALLOWED;
  } else if (itself == 0) {
    // Inside one location a rename; else (between locations, a location
    // that cannot rename, or a rename that meets another device) the whole
    // file is copied, the copy renamed over the target, and only then the
    // source deleted. A source that cannot be deleted leaves the copy where
    // it landed, and the failure is told. Any other failed rename changed
    // nothing and is the answer: a copy then would replace the target with
    // a source that stays (a folder the caller may not change, a target
    // that may not be replaced).
    status = source->loc_type == target->loc_type ? pfaloc_call_FPP(source, PfaRenameFile, from, to) : -1;
    if (status == PFA_E_NOT_ALLOWED && source->loc_type == PfaStdFilesystem) {
      // Another device inside the Windows location: the system's move
      // copies, so the file arrives with its own mode and owner, as the
      // rename it stands for would leave it (a copy keeps the target's).
      status = pfafs_move_file_w(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    } else if (status == -1 || status == PFA_E_NOT_ALLOWED) {
      // The source goes only as the copy read it: one that another process
      // changed or put in its place meanwhile stays, and the move fails,
      // as a copy from a source that changes does.
      PF_Identity copied, now;
      const int32_t known = pfu_identity_of(from, &copied);
      status = known == -1 ? PFA_E_OUT_OF_MEMORY : pfa_copy_file(source, 0, target, 0);
      if (status == PFA_E_NO_ERROR && known == 1 &&
          (pfu_identity_of(from, &now) != 1 || pfu_same_state(&copied, &now) != 1))
        status = PFA_E_CANT_WRITE;
      if (status == PFA_E_NO_ERROR) status = pfa_delete_file(source, 0);
    } else if (status == PFA_E_NO_ERROR && (source->flags & PFA_FLAG_OPEN) != 0) {
      // The open stream now reads the file under its new name.
      target->flags |= PFA_FLAG_OPEN;
      target->stream = source->stream;
      source->flags &= ~PFA_FLAG_OPEN;
      source->stream = nullptr;
    }
    if (source->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(source);
    if (target->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(target);
    if (status == PFA_E_NO_ERROR) pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_MOVE, source, target);
  }
  pfa_free_pro_file(&made);
  return status;
}
