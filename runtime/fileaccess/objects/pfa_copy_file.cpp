// pfa_copy_file: the file one handle names copied to another by version,
// by the operating system between two Windows names, else streamed into a
// new file renamed over the target; never onto the source itself under
// another spelling. The "ctpfa" copy callbacks told after a success.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

int32_t set_version_by(pfa* h, int32_t mode) {
  if (mode == 0) return PFA_E_NO_ERROR;
  int32_t version = 0;
  const int32_t status = pfa_resolve_version(h, mode, &version);
  if (status == PFA_E_NO_ERROR) pfa_put_version(h, version);
  return status;
}

// Streams the bytes, raw on both sides when both handles are raw alike.
// The target is opened ("wb"), and so cut, only once the source is open
// and its size read; a target already open (a new temporary) is written
// as it is. Both are closed at the end.
int32_t stream_copy(pfa* source, pfa* target) {
  const bool target_open = (target->flags & PFA_FLAG_OPEN) != 0;
  const uint32_t raw_source = source->flags & PFA_FLAG_RAW;
  const uint32_t raw_target = target->flags & PFA_FLAG_RAW;
  if (raw_source == raw_target) source->flags |= PFA_FLAG_RAW;
  if (raw_source == raw_target && !target_open) target->flags |= PFA_FLAG_RAW;
  int32_t status = pfa_fopen(source, 0, "rb");
  if (status == PFA_E_NO_ERROR) {
    int32_t size = 0;
    status = pfa_get_file_size(source, &size);
    if (status == PFA_E_NO_ERROR && !target_open) status = pfa_fopen(target, 0, "wb");
    if (status != PFA_E_NO_ERROR) {
      pfa_close(source);
    } else {
      status = pfa_copy_stream(source, target, nullptr);
      const int32_t closed = pfa_close(target);
      if (status == PFA_E_NO_ERROR) status = closed;
    }
  }
  if (target_open && (target->flags & PFA_FLAG_OPEN) != 0) pfa_close(target);
  source->flags = (source->flags & ~PFA_FLAG_RAW) | raw_source;
  if (!target_open) target->flags = (target->flags & ~PFA_FLAG_RAW) | raw_target;
  return status;
}

// Whether the target exists in a folder that the user may not add a file
// to: the one case where a copy writes the target in place.
bool folder_refuses_new_files(pfa* target) {
  if (pfa_access(target, 0) != 1) return false;
  pfa* folder = pfa_new_location_dir(target);
  const bool refuses = folder != nullptr && pfa_access(folder, 2) != 1;
  pfa_free_pro_file(&folder);
  return refuses;
}

// The usual way of a streamed copy: a new file beside the target, made
// exclusively ("wbx", which follows no link) under a name nobody can
// predict, written whole, then renamed over the target by the target's
// location. False when no such file can be made there (a folder the user
// may not add to holding a target, a location not on this host): the
// caller then writes in place. Else true with the status; on a failure the temporary goes, and
// the target is as it was.
bool copy_beside(pfa* source, pfa* target, const char* to, int32_t* status) {
  if (pfa_is_on_local_host(target) == 0) return false;
  char temp_name[PFA_NAME_SIZE + 8];
  if (pfu_temp_sibling(to, temp_name, PFA_NAME_SIZE) != 1) return false;
  pfa* temp = nullptr;
  if ((*status = pfa_alloc_pro_file(&temp)) != PFA_E_NO_ERROR) return true;
  const uint32_t raw =
      (source->flags & PFA_FLAG_RAW) == (target->flags & PFA_FLAG_RAW) ? PFA_FLAG_RAW : target->flags & PFA_FLAG_RAW;
  if ((*status = pfa_parse_to_pro_file(temp, temp_name)) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&temp);
    return true;
  }
  temp->flags |= raw;
  if (temp->loc_type != target->loc_type) {
    pfa_free_pro_file(&temp);
    return false;
  }
  if ((*status = pfa_fopen(temp, 0, "wbx")) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&temp);
    return !folder_refuses_new_files(target);
  }
  *status = stream_copy(source, temp);
  char written[PFA_NAME_SIZE + 8];
  // The replacement keeps the target's mode, owner and group.
  if (*status == PFA_E_NO_ERROR) *status = pfa_keep_mode(target, temp);
  if (*status == PFA_E_NO_ERROR) *status = pfa_get_full_name(temp, written);
  if (*status == PFA_E_NO_ERROR) *status = pfaloc_call_FPP(target, PfaRenameFile, written, const_cast<char*>(to));
  if (*status != PFA_E_NO_ERROR) pfa_delete_file(temp, 0);
  if (target->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(target);
  pfa_free_pro_file(&temp);
  return true;
}

}  // namespace

extern "C" int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* target, int32_t target_mode) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR || source_mode < 0 ||
      source_mode > 1 || target_mode < 0 || target_mode > 2)
    return PFA_E_NOT_VALID;
  if ((source->flags & PFA_FLAG_OPEN) != 0) {
    dbg_order_debug_msg("pfa_copy_file", "Cannot copy from an opened file");
    return PFA_E_NOT_ALLOWED;
  }
  if ((target->flags & PFA_FLAG_OPEN) != 0) {
    dbg_order_debug_msg("pfa_copy_file", "Cannot copy to an opened file");
    return PFA_E_NOT_ALLOWED;
  }
  int32_t status = set_version_by(source, source_mode);
  if (status != PFA_E_NO_ERROR) return status;
  if (pfa_is_on_local_host(source) != 0) {
    // On the Windows location a readable file exists: the existence test
    // only tells a missing source from an unreadable one.
    const bool read_first = source->loc_type == PfaStdFilesystem;
    int32_t readable = read_first ? pfa_access(source, 4) : 0;
    if (readable != 1) {
      if (pfa_access(source, 0) != 1) return PFA_E_NOT_FOUND;
      if (!read_first) readable = pfa_access(source, 4);
      if (readable != 1) return PFA_E_NO_ACCESS;
    }
  }
  status = set_version_by(target, target_mode);
  if (status != PFA_E_NO_ERROR) return status;
  bool target_there = true;  // as far as a location off this host tells
  if (pfa_is_on_local_host(target) != 0) {
    if (target->obj_type == PFA_OBJ_DIR) {
      if (pfa_access(target, 2) != 1) return PFA_E_NO_ACCESS;
      status = pfa_copy_type_and_version(source, target, target_mode);
      if (status != PFA_E_NO_ERROR) return status;
    }
    target_there = pfa_access(target, 0) == 1;
    if (target_there && pfa_access(target, 2) != 1) return PFA_E_EXIST;
  } else if (target_mode != 0) {
    return PFA_E_NOT_ALLOWED;
  }
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  const bool named =
      pfa_get_full_name(source, from) == PFA_E_NO_ERROR && pfa_get_full_name(target, to) == PFA_E_NO_ERROR;
  // One file under two spellings (a share and a drive, a hard link, a link
  // in a parent): writing the target would cut the source. A target that
  // is not there is neither, and costs no further question.
  PF_Identity existing;
  const int32_t read = named && target_there ? pfu_identity_of(to, &existing) : 0;
  if (read == -1) return PFA_E_OUT_OF_MEMORY;
  if (read == 1) {
    PF_Identity original;
    const int32_t known = pfu_identity_of(from, &original);
    if (known == -1) return PFA_E_OUT_OF_MEMORY;
    if (known == 1 && pfu_same_identity(&original, &existing)) {
      dbg_info_msg("pfa_copy_file", "can't copy to itself");
      return PFA_E_NOT_ALLOWED;
    }
  }
  // A target with other names (hard links) must keep them all seeing the
  // new bytes: it is written in place.
  const bool other_names = read == 1 && existing.links > 1;
  const bool windows_names = source->loc_type == PfaStdFilesystem && target->loc_type == PfaStdFilesystem;
  if (windows_names && !named) return PFA_E_NOT_VALID;
  if (windows_names && !other_names) {
    // The system's copy writes beside the target and renames it over. A
    // source a walk listed as no link is read only while it is one.
    status = (source->flags & PFA_FLAG_NO_LINK) != 0 ? pfafs_copy_file_no_link_w(from, to, 0)
                                                     : pfafs_copy_file_w(from, to, 0);
  } else if (!named || other_names || !copy_beside(source, target, to, &status)) {
    // In place: no name to put a temporary beside, other names that must
    // see the new bytes, or a folder that takes no new file.
    status = stream_copy(source, target);
  }
  if (status == PFA_E_NO_ERROR) pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_COPY, source, target);
  return status;
}
