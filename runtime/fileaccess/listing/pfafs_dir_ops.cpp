// Whole-directory and whole-file operations of the Windows location:
// making, removing, moving and renaming directories and deleting files.
// Each answers 1 on any Windows failure: the system needs no finer status,
// but for a move or rename between devices (8), which the caller does by
// copy.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

// The OS name on type 1, the full name on type 4.
int32_t name_of(pfa* h, char* out) {
  return h->loc_type == PfaUNC ? pfa_get_full_name(h, out)
                               : pfa_get_file_name_mixed_case(h, kOsName, out, pfa_case_rule(h));
}

// A directory's name as MoveFileEx takes it: without the trailing separator.
bool move_name(pfa* h, char* out) {
  const int32_t status = h->loc_type == PfaUNC
                             ? pfa_get_full_name(h, out)
                             : pfa_get_file_name_mixed_case(h, PFA_NAME_DEVICE | PFA_NAME_PATH, out, pfa_case_rule(h));
  if (status != PFA_E_NO_ERROR) return false;
  const size_t n = strlen(out);
  if (n > 0) out[n - 1] = '\0';
  return true;
}

}  // namespace

extern "C" int32_t pfafs_make_dir(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  security.lpSecurityDescriptor = (h->flags & PFA_FLAG_OWNER_ONLY) != 0 ? emu_owner_only_descriptor() : nullptr;
  security.bInheritHandle = TRUE;
  return pfafs_create_directory_w(name, &security) == 0 ? 0 : 1;
}

extern "C" int32_t pfafs_remove_dir(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  if (name[0] == '\0') return 0;
  // A folder a walk listed goes only from the folder the walk listed it in.
  if ((h->flags & PFA_FLAG_NO_LINK) != 0) return pfafs_remove_directory_no_link_w(name) == 0 ? 0 : 1;
  return pfafs_remove_directory_w(name) == 0 ? 0 : 1;
}

extern "C" int32_t pfafs_move_dir(pfa* h, pfa* new_handle) {
  char old_name[PFA_NAME_SIZE + 8], new_name[PFA_NAME_SIZE + 8];
  if (!move_name(h, old_name) || !move_name(new_handle, new_name)) return 1;
  if (pfafs_move_file_w(old_name, new_name, 0) == 0) return 0;
  // Two mounts under one drive: the store cannot move between them, and
  // the caller copies the tree instead.
  return GetLastError() == ERROR_NOT_SAME_DEVICE ? PFA_E_NOT_ALLOWED : 1;
}

extern "C" int32_t pfafs_rename_file(pfa* /*h*/, void* old_name, void* new_name) {
  if (old_name == nullptr || new_name == nullptr) return 1;
  if (pfafs_move_file_w(static_cast<const char*>(old_name), static_cast<const char*>(new_name),
                        MOVEFILE_REPLACE_EXISTING) == 0)
    return 0;
  return GetLastError() == ERROR_NOT_SAME_DEVICE ? PFA_E_NOT_ALLOWED : 1;
}

extern "C" int32_t pfafs_delete_file(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (name_of(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  // A file a walk listed goes only from the folder the walk listed it in.
  if ((h->flags & PFA_FLAG_NO_LINK) != 0) return pfafs_delete_file_no_link_w(name) == 0 ? 0 : 1;
  return pfafs_delete_file_w(name) == 0 ? 0 : 1;
}

extern "C" int32_t pfafs_search_entry_wname(pfa* h, pfa_stream* s, char16_t* out) {
  auto* stream = s != nullptr ? static_cast<pfafs_dir_stream*>(s->handle) : nullptr;
  if (stream == nullptr || stream->search == nullptr || stream->search->dir == nullptr || out == nullptr) return 0;
  char name[PFA_NAME_SIZE + 8];
  if (pfa_get_file_name(h, PFA_NAME_ALL & ~PFA_NAME_PRIVATE, name) != PFA_E_NO_ERROR) return 0;
  pfa* relative = nullptr;
  if (pfa_alloc_pro_file(&relative) != PFA_E_NO_ERROR) return 0;
  const bool ok = pfa_parse_relative_to(relative, stream->search->dir, name, 0) == PFA_E_NO_ERROR &&
                  pfa_get_file_wname(relative, PFA_NAME_ALL & ~PFA_NAME_PRIVATE, out) == PFA_E_NO_ERROR;
  pfa_free_pro_file(&relative);
  return ok ? 1 : 0;
}
