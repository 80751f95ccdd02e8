// File properties of a handle as checked wrappers of its location's
// methods: times, mode, size, owners, free space, hiding and the
// read-only state; and whether it is a link.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Puts a validity check in front of the location's method table, so an invalid handle gets
// PFA_E_NOT_VALID, or 0 from the link test, before a method is called through it. The plain
// wrappers then hand their arguments straight on and return the method's status; free bytes,
// hiding and the read-only change add steps of their own. Some wrappers also log the bad handle
// under their own name.
bool fake(pfa* h, const char* name) {
  if (pfa_is_valid(h)) return false;
  dbg_info_msg(name, "Fake Pfa used for input.");
  return true;
}

}  // namespace

extern "C" int32_t pfa_get_file_time(pfa* h, void* access, void* modification, void* creation) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return pfaloc_call_FPPP(h, PfaGetFileTime, access, modification, creation);
}

extern "C" int32_t pfa_get_mode(pfa* h, int32_t* mode) {
  // A null result pointer is answered like a bad handle, so the method can count on having
  // somewhere to write.
  if (!pfa_is_valid(h) || mode == nullptr) return PFA_E_NOT_VALID;
  return pfaloc_call_FP(h, PfaGetMode, mode);
}

extern "C" int32_t pfa_get_file_size(pfa* h, int32_t* size) {
  if (!pfa_is_valid(h) || size == nullptr) return PFA_E_NOT_VALID;
  return pfaloc_call_FP(h, PfaGetFileSize, size);
}

extern "C" int32_t pfa_get_file_owners(pfa* h, char* owner, char* group, char* second_owner) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return pfaloc_call_FPPP(h, PfaGetOwners, owner, group, second_owner);
}

extern "C" int32_t pfa_is_link(pfa* h) {
  // Links are a matter of the Windows location alone; the method table has
  // no question for them.
  if (!pfa_is_valid(h) || (h->loc_type != PfaStdFilesystem && h->loc_type != PfaUNC)) return 0;
  return pfafs_is_link(h);
}

extern "C" int32_t pfa_chmod(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return pfaloc_call_FI(h, PfaChmod, mode);
}

extern "C" int32_t pfa_set_file_owners(pfa* h, const char* owner, const char* group) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  return pfaloc_call_FPP(h, PfaChown, const_cast<char*>(owner), const_cast<char*>(group));
}

extern "C" int32_t pfa_get_avail_blocks(pfa* h, int32_t* blocks, int32_t* block_size) {
  if (fake(h, "pfa_get_avail_blocks")) return PFA_E_NOT_VALID;
  return pfaloc_call_FPP(h, PfaGetAvailBlocks, blocks, block_size);
}

extern "C" int32_t pfa_get_avail_bytes(pfa* h, double* bytes) {
  *bytes = -1;
  // The block count is read as unsigned below: a count of 3000000000 arrives as -1294967296 and
  // would otherwise give a negative size.
  int32_t blocks = 0, block_size = 0;
  // The -1 stored above stays in *bytes when this fails, so a caller can tell unknown from no free
  // space.
  const int32_t status = pfa_get_avail_blocks(h, &blocks, &block_size);
  if (status != PFA_E_NO_ERROR) return status;
  *bytes = static_cast<double>(static_cast<uint32_t>(blocks)) * block_size;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_make_file_hidden(pfa* h) {
  if (fake(h, "pfa_make_file_hidden")) return PFA_E_NOT_VALID;
  char name[PFA_NAME_SIZE + 8];
  if (pfa_get_file_name(h, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, name) != PFA_E_NO_ERROR)
    return PFA_E_INVALID_INPUT;
  // Only a dot-file is hidden; other names stay visible.
  if (name[0] != '.') return PFA_E_ERROR;
  return pfaloc_call_F(h, PfaMakeHidden);
}

extern "C" int32_t pfa_make_file_read_only(pfa* h, int32_t writable) {
  if (fake(h, "pfa_make_file_read_only")) return PFA_E_NOT_VALID;
  int32_t mode = 0;
  // The mode is read first so that only the write bits change and the others go back as they were.
  const int32_t status = pfaloc_call_FP(h, PfaGetMode, &mode);
  if (status != PFA_E_NO_ERROR) return status;
  // 0222 is the write bit of owner, group and others: 0644 becomes 0444 when writable is 0, and
  // 0444 becomes 0666 when it is not.
  mode = writable != 0 ? (mode | 0222) : (mode & ~0222);
  return pfaloc_call_FI(h, PfaChmod, mode);
}
