// Moving and copying directory trees. A move inside one location is the
// location's own; between locations, or where the store cannot move, it is
// a copy of the whole tree and then a removal of the source, so that a
// failure leaves every file in the source. A failed copy removes what it
// made, and only that. No link to a directory is entered and the layer
// cannot make one at the target: a tree holding one is not copied, and such
// a link is not moved between locations. A link to a file is copied as the
// file it points at.
#include <string.h>

#include <optional>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/objects/pfa_dir_ops_internal.h"
#include "runtime/fileaccess/objects/pfa_kept_entry.h"
#include "runtime/fileaccess/objects/pfa_move_dir_to.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_local_handle.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/platform/paths/pfu_identity.h"

namespace {

constexpr int32_t kMove = 0;
constexpr int32_t kCopy = 1;

// The last element of a directory handle's name.
bool dir_name(pfa* dir, char* out) {
  char full[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(dir, full) != PFA_E_NO_ERROR) return false;
  size_t n = strlen(full);
  while (n > 0 && (full[n - 1] == '\\' || full[n - 1] == '/')) n--;
  size_t from = n;
  while (from > 0 && full[from - 1] != '\\' && full[from - 1] != '/' && full[from - 1] != ':') from--;
  if (from == n) return false;
  memcpy(out, full + from, n - from);
  out[n - from] = '\0';
  return true;
}

// A directory handle parsed from the text with a trailing separator.
int32_t parse_dir(pfa* h, const char* text) {
  char name[PFA_NAME_SIZE + 8];
  const size_t n = strlen(text);
  if (n + 2 >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
  memcpy(name, text, n + 1);
  if (n == 0 || (name[n - 1] != '\\' && name[n - 1] != '/')) strcat(name, "\\");
  const int32_t status = pfa_parse_to_pro_file(h, name);
  if (status == PFA_E_NO_ERROR) h->obj_type = PFA_OBJ_DIR;
  return status;
}

// The target takes the new directory and the source's open state.
void hand_over(pfa* source, pfa* made, pfa* target) {
  const uint32_t open = source->flags & PFA_FLAG_OPEN;
  pfa_stream* stream = source->stream;
  pfa_copy_pro_file(made, target);
  if (open != 0) {
    target->flags |= open;
    target->stream = stream;
    source->flags &= ~PFA_FLAG_OPEN;
    source->stream = nullptr;
  }
}

// The type of an entry just read from the source: a listing that saw
// whether it is a directory tells, so the disk is not asked again.
void type_entry(pfa* source, pfa* entry) {
  const int32_t is_dir = pfafs_dir_last_is_dir(source);
  if (is_dir < 0)
    pfa_resolve_entry_type(entry);
  else
    pfa_typing_step(entry, is_dir != 0 ? PFA_PARSE_DIR : PFA_PARSE_NO_FOLDER, PFA_OBJ_UNKNOWN);
}

int32_t copy_tree(pfa* source, pfa* made, bool nested, const int32_t* source_mode, PfaMadeSet* made_set);

// Copies every entry of the source into the made directory, which the
// caller holds, noting each file made. The first failure ends the copy, a
// listing cut short included: a copy with entries missing must not pass
// for the whole tree.
int32_t copy_entries(pfa* source, pfa* made, PfaMadeSet* made_set) {
  const PfaHeldFolder held(source);
  int32_t status = pfa_open_dir(source);
  if (status != PFA_E_NO_ERROR) return status;
  PfaLocal entry;
  int32_t read = PFA_E_QUIT, entries = 0;
  while (status == PFA_E_NO_ERROR && (read = pfa_dir_read_next(source, &entry)) == PFA_E_NO_ERROR) {
    ++entries;
    if (entry.h.obj_type == PFA_OBJ_UNKNOWN) type_entry(source, &entry);
    const bool link = pfa_entry_is_link(source, &entry);
    if (entry.h.obj_type == PFA_OBJ_DIR) {
      // Entering a link would copy what lies outside the tree, or the tree
      // itself without end.
      if (link) {
        status = PFA_E_NOT_ALLOWED;
        break;
      }
      int32_t entry_mode = 0;
      const bool mode_read = pfa_get_mode(&entry, &entry_mode) == PFA_E_NO_ERROR;
      // The copy lets itself into the folder where it may; a folder it may
      // not change is copied as it stands.
      const bool opened = mode_read && pfa_chmod(&entry, 0777) == PFA_E_NO_ERROR;
      char text[PFA_NAME_SIZE + 8], name[PFA_NAME_SIZE];
      PfaLocal inside;
      status = pfa_get_full_name(made, text) == PFA_E_NO_ERROR && dir_name(&entry.h, name) ? PFA_E_NO_ERROR
                                                                                           : PFA_E_INVALID_NAME;
      if (status == PFA_E_NO_ERROR) {
        remove_dir_delim(text, 1);
        if (strlen(text) + strlen(name) + 2 >= PFA_NAME_SIZE) status = PFA_E_INVALID_NAME;
      }
      if (status == PFA_E_NO_ERROR) {
        strcat(text, "\\");
        strcat(text, name);
        status = parse_dir(&inside, text);
      }
      if (status == PFA_E_NO_ERROR)
        status = copy_tree(&entry, &inside, true, mode_read ? &entry_mode : nullptr, made_set);
      // A copy leaves the source as it found it, or says it could not.
      const int32_t restored = opened ? pfa_chmod(&entry, entry_mode) : PFA_E_NO_ERROR;
      if (status == PFA_E_NO_ERROR) status = restored;
      continue;
    }
    PfaLocal file;
    pfa_copy_pro_file(made, &file);
    status = pfa_copy_type_and_version(&entry, &file, 0);
    if (status == PFA_E_NO_ERROR) status = pfa_copy_file(&entry, 0, &file, 0);
    char name[PFA_NAME_SIZE + 8];
    if (status == PFA_E_NO_ERROR && pfa_get_full_name(&file, name) == PFA_E_NO_ERROR) made_set->note_entry(name);
  }
  // A listing cut short, or one that could not be read, left entries
  // uncopied.
  if (status == PFA_E_NO_ERROR) status = pfa_listing_end(source, read, entries);
  pfa_close(source);
  return status;
}

// Makes the directory made and copies the source's tree into it, taking
// the source's mode (as read before the copy let itself in; null when it
// could not be read). The folder made is held from its making to the end:
// its entries are made in it, its mode set on it and, when the copy fails,
// it is emptied through it, whatever another process renames or puts at
// its name meanwhile; its name goes only while it still names that folder.
// Only what the call made is removed, as made_set notes it. A folder
// inside the copy (nested) is made in the held folder above it, whose
// parents are there already.
int32_t copy_tree(pfa* source, pfa* made, bool nested, const int32_t* source_mode, PfaMadeSet* made_set) {
  // Entered before the make, the walk is handed the folder the make
  // creates, so it never holds another process's folder put at the name
  // in between. A location that cannot hand it over is held by its name.
  std::optional<PfaHeldFolder> held(std::in_place, made);
  int32_t status = nested ? pfaloc_call_F(made, PfaMakeDir) : pfa_make_dir(made);
  if (status != PFA_E_NO_ERROR) return status;
  if (nested) pfa_drop_from_dir_cache(made);
  PfaFolderId id = {0, 0};
  bool made_it = held->identity(&id);
  if (!made_it) {
    held.reset();
    held.emplace(made);
    made_it = held->identity(&id);
  }
  if (made_it) made_set->note(id);
  status = copy_entries(source, made, made_set);
  // The copy takes the source's mode; one that cannot is not whole. The
  // mode goes to the held folder, not to whatever stands at its name.
  made->flags |= PFA_FLAG_NO_LINK;
  if (status == PFA_E_NO_ERROR && source_mode != nullptr) status = pfa_chmod(made, *source_mode);
  // Only copies are there: every file is still in the source. What
  // another process put at a made name since, or inside, stays.
  if (status != PFA_E_NO_ERROR && made_it) pfa_remove_made_tree(made, id, *made_set);
  made->flags &= ~PFA_FLAG_NO_LINK;
  return status;
}

// Refuses a new directory inside the source by any spelling (a share and a
// drive, a link in a parent), as the objects' identities tell: a copy
// there would copy itself without end, and a move, done as a copy and a
// removal, would remove what it copied.
int32_t lands_outside(pfa* source, pfa* made) {
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(source, from) != PFA_E_NO_ERROR || pfa_get_full_name(made, to) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  remove_dir_delim(from, 1);
  remove_dir_delim(to, 1);
  const int32_t nested = pfu_nested_dirs(from, to);
  if (nested == PFU_IDENTITY_NO_MEMORY) return PFA_E_OUT_OF_MEMORY;
  // A source that is there but whose place cannot be told is not moved
  // or copied: it might be moved into itself.
  if (nested == -1) return PFA_E_NO_ACCESS;
  return nested == 1 ? PFA_E_NOT_ALLOWED : PFA_E_NO_ERROR;
}

// A move or copy of the source into the target when it is there (into),
// else to the target's name.
int32_t move_or_copy_dir(pfa* source, pfa* target, int32_t mode, bool into) {
  PfaParsedForm parsed_source(source);
  source = parsed_source.h;
  PfaParsedForm parsed_target(target);
  target = parsed_target.h;
  if (!pfa_is_valid(source) || source->obj_type != PFA_OBJ_DIR || !pfa_is_valid(target) ||
      (target->obj_type != PFA_OBJ_DIR && target->obj_type != PFA_OBJ_OTHER))
    return PFA_E_NOT_VALID;
  // A move checks the source and the target, then renames them by name: each
  // name is looked up once, so that the rename moves the folder checked.
  std::optional<PfaKeptEntry> kept_source, kept_target;
  if (mode == kMove) {
    kept_source.emplace(source);
    kept_target.emplace(target);
  }
  if (pfa_access(source, 0) != 1) return PFA_E_NOT_FOUND;
  if ((source->flags & PFA_FLAG_SUBSTITUTE) != 0) {
    dbg_info_msg("pfa_move_or_copy_dir", "substitute stream");
    return PFA_E_NOT_ALLOWED;
  }
  // T is the new directory, P its parent.
  PfaLocal made, parent;
  char text[PFA_NAME_SIZE + 8], name[PFA_NAME_SIZE];
  if (pfa_get_full_name(target, text) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  int32_t status;
  if (into && pfa_access(target, 0) == 1) {
    if (!dir_name(source, name)) return PFA_E_INVALID_NAME;
    remove_dir_delim(text, 1);
    if (strlen(text) + strlen(name) + 2 >= PFA_NAME_SIZE) return PFA_E_INVALID_NAME;
    strcat(text, "\\");
    strcat(text, name);
  }
  status = parse_dir(&made, text);
  if (status != PFA_E_NO_ERROR) return status;
  status = pfa_get_parent_dir(&made, &parent);
  if (status != PFA_E_NO_ERROR) return status;
  if ((status = lands_outside(source, &made)) != PFA_E_NO_ERROR) return status;
  if (pfa_access(&made, 0) == 1) return PFA_E_EXIST;
  if (pfa_access(&parent, 2) != 1 || pfa_is_on_local_host(source) == 0 || pfa_is_on_local_host(&made) == 0)
    return PFA_E_NO_ACCESS;
  int32_t source_mode = 0;
  const bool mode_read = pfa_get_mode(source, &source_mode) == PFA_E_NO_ERROR;

  if (mode == kMove) {
    status = source->loc_type == made.h.loc_type ? pfaloc_call_FF(source, PfaMoveDir, &made) : PFA_E_NOT_ALLOWED;
    if (status == PFA_E_NO_ERROR) {
      if (source->loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(source);
      if (made.h.loc_type != PfaStdFilesystem) pfa_drop_from_dir_cache(&made);
      hand_over(source, &made, target);
      return PFA_E_NO_ERROR;
    }
    // The store could not move it: copy the whole tree, then remove the
    // source. A link stays: its mode and its removal would not be its own.
    if (status != PFA_E_NOT_ALLOWED) return status;
    if (pfa_is_link(source) != 0) return PFA_E_NOT_ALLOWED;
    if (pfa_tree_passes_removal(source, 1) != 1) return PFA_E_NO_ACCESS;
    pfa_chmod(source, 0777);
  }
  {
    // The new directory is made in the folder held here, and stays there
    // whatever is renamed above it.
    const PfaHeldFolder parent_held(&parent);
    PfaMadeSet made_set;
    status = copy_tree(source, &made, false, mode_read ? &source_mode : nullptr, &made_set);
  }
  if (status == PFA_E_NO_ERROR && mode == kMove) {
    // Every file arrived: now the source may go.
    status = pfa_remove_dir(source, 1, 1);
  }
  if (mode == kMove) {
    if (status != PFA_E_NO_ERROR && mode_read) pfa_chmod(source, source_mode);
    hand_over(source, &made, target);
  }
  return status;
}

}  // namespace

extern "C" int32_t pfa_move_or_copy_dir(pfa* source, pfa* target, int32_t mode) {
  return move_or_copy_dir(source, target, mode, true);
}

int32_t pfa_move_dir_to(pfa* source, pfa* target) { return move_or_copy_dir(source, target, kMove, false); }

extern "C" int32_t pfa_rename_dir(pfa* dir, pfa* new_name) {
  if (!pfa_is_valid(dir) || !pfa_is_valid(new_name)) return PFA_E_NOT_VALID;
  // Both as directory names, whatever form the handles were made in.
  PfaLocal from, to;
  char text[PFA_NAME_SIZE + 8];
  int32_t status = pfa_get_full_name(dir, text) == PFA_E_NO_ERROR ? parse_dir(&from, text) : PFA_E_NOT_VALID;
  if (status == PFA_E_NO_ERROR)
    status = pfa_get_full_name(new_name, text) == PFA_E_NO_ERROR ? parse_dir(&to, text) : PFA_E_NOT_VALID;
  if (status != PFA_E_NO_ERROR) return status;
  if (from.h.loc_type != to.h.loc_type) return PFA_E_NOT_ALLOWED;
  status = pfaloc_call_FF(&from, PfaMoveDir, &to);
  if (status == PFA_E_NO_ERROR && from.h.loc_type != PfaStdFilesystem) {
    pfa_drop_from_dir_cache(&from);
    pfa_drop_from_dir_cache(&to);
  }
  return status;
}

extern "C" int32_t pfa_move_dir(pfa* source, pfa* target) {
  if (is_debug_mode_on(9998) != 0) dbg_info_msg("pfa_move_dir", "Move directory to a new name or place.");
  return pfa_move_or_copy_dir(source, target, kMove);
}

extern "C" int32_t pfa_copy_dir(pfa* source, pfa* target) {
  if (is_debug_mode_on(9998) != 0) dbg_info_msg("pfa_copy_dir", "Copy directory to a new name or place.");
  return pfa_move_or_copy_dir(source, target, kCopy);
}
