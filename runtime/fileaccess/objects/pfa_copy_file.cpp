// pfa_copy_file: the file one handle names copied to another by version,
// by the operating system between two Windows names, else streamed through
// the system's replace of the target; never onto the source itself under
// another spelling. The "ctpfa" copy callbacks told after a success.
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/file_replace.h"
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

// Streams the bytes in place, raw on both sides when both handles are raw
// alike: for a location that keeps no modes and takes no replace. The
// target is opened ("wb"), and so cut, only once the source is open.
int32_t stream_copy(pfa* source, pfa* target) {
  const uint32_t raw_source = source->flags & PFA_FLAG_RAW;
  const uint32_t raw_target = target->flags & PFA_FLAG_RAW;
  if (raw_source == raw_target) source->flags |= PFA_FLAG_RAW;
  if (raw_source == raw_target) target->flags |= PFA_FLAG_RAW;
  int32_t status = pfa_fopen(source, 0, "rb");
  if (status == PFA_E_NO_ERROR) {
    status = pfa_fopen(target, 0, "wb");
    if (status == PFA_E_NO_ERROR) {
      status = pfa_copy_stream(source, target, nullptr);
      const int32_t closed = pfa_close(target);
      if (status == PFA_E_NO_ERROR) status = closed;
    }
    pfa_close(source);
  }
  source->flags = (source->flags & ~PFA_FLAG_RAW) | raw_source;
  target->flags = (target->flags & ~PFA_FLAG_RAW) | raw_target;
  return status;
}

// The streamed copy onto a Windows location, through the system's replace:
// a new private file put in place once whole (or the target written in
// place under a journal where it has other names or its folder takes no
// new file), with the source watched. False for another location.
bool copy_replacing(pfa* source, pfa* target, int32_t* status) {
  if (target->loc_type != PfaStdFilesystem && target->loc_type != PfaUNC) return false;
  const uint32_t raw_source = source->flags & PFA_FLAG_RAW;
  const bool raw = raw_source == (target->flags & PFA_FLAG_RAW);
  if (raw) source->flags |= PFA_FLAG_RAW;
  *status = pfa_fopen(source, 0, "rb");
  if (*status == PFA_E_NO_ERROR) {
    emu_replace* replace = nullptr;
    pfa* out = nullptr;
    *status = pfa_replace_open(target, "wb", EMU_REPLACE_IN_PLACE, source, &replace, &out);
    if (*status == PFA_E_NO_ERROR) {
      if (raw) out->flags |= PFA_FLAG_RAW;
      *status = pfa_replace_finish(replace, &out, pfa_copy_stream(source, out, nullptr));
    }
    // The copy closes the source at its end; a failed start leaves it open.
    if ((source->flags & PFA_FLAG_OPEN) != 0) pfa_close(source);
  }
  source->flags = (source->flags & ~PFA_FLAG_RAW) | raw_source;
  if (target->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(target);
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
  const bool windows_names = source->loc_type == PfaStdFilesystem && target->loc_type == PfaStdFilesystem;
  if (windows_names && !named) return PFA_E_NOT_VALID;
  if (windows_names) {
    // The system's copy goes through the same replace, which writes a
    // target with other names (hard links) in place, so that they all read
    // the new bytes. A source a walk listed as no link is read only while
    // it is one.
    status = (source->flags & PFA_FLAG_NO_LINK) != 0 ? pfafs_copy_file_no_link_w(from, to, 0)
                                                     : pfafs_copy_file_w(from, to, 0);
  } else if (!copy_replacing(source, target, &status)) {
    status = stream_copy(source, target);
  }
  if (status == PFA_E_NO_ERROR) pfa_ctpfa_announce<pfa_ctpfa_transfer_fn>(PFA_CTPFA_COPY, source, target);
  return status;
}
