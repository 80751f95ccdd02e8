// The header check and repair of a file or a directory tree, with the
// messages on the standard error stream, and the room test of a repair.
// The tree is walked through its folders held open, as every tree walk is.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/objects/pfa_walk.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/fileutil/files/header_check.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

// Base name, extension and version.
constexpr int32_t kNameParts = 0x38;

#define say(...) nt_fprintf(btk_get_stderr(), __VA_ARGS__)

// The entries of the directory to visit (subdirectories only with
// recurse), as handles of their own; null when the directory cannot be
// listed. An entry the listing saw as no link is marked so, and its acts
// refuse a link put in its place; a link to a folder is not entered, as
// it may lead out of the tree.
pfa** list_directory(pfa* dir, int32_t recurse) {
  if (pfa_open_dir(dir) != PFA_E_NO_ERROR) return nullptr;
  pfa** kept = static_cast<pfa**>(xar_alloc_global(0, sizeof(pfa*), 10));
  pfa* work = nullptr;
  pfa_alloc_pro_file(&work);
  while (work != nullptr && kept != nullptr && pfa_dir_read_next(dir, work) == PFA_E_NO_ERROR) {
    pfa_resolve_entry_type(work);
    const bool link = pfa_entry_is_link(dir, work);
    if (work->obj_type == PFA_OBJ_DIR && (recurse == 0 || link)) continue;
    pfa* copy = nullptr;
    if (pfa_alloc_pro_file(&copy) != PFA_E_NO_ERROR) break;
    pfa_copy_pro_file(work, copy);
    if (xar_append(&kept, 1, &copy) == nullptr) pfa_free_pro_file(&copy);
  }
  pfa_free_pro_file(&work);
  pfa_close(dir);
  return kept;
}

void repair(pfa* file, const char* name, const char* description) {
  say("%s: Zoz/AZADIVAD %s file.\n", name, description);
  say("  Invalid file format detected. File is being ");
  say("converted.....\n");
  pfa* target = nullptr;
  if (pfa_alloc_pro_file(&target) != PFA_E_NO_ERROR) {
    say("...conversion failed\n");
    return;
  }
  pfa_copy_pro_file(file, target);
  int32_t status = -1;
  const int32_t converted = header_convert(file, target, &status, nullptr);
  char new_name[PFA_NAME_SIZE + 4] = "";
  pfa_get_file_name(target, kNameParts, new_name);
  if (converted == 1 && status == PFA_E_NO_ERROR) {
    pfa_delete_file(file, 0);
    say("  ...File has been converted to %s\n", new_name);
  } else {
    say("...conversion failed\n");
  }
  pfa_free_pro_file(&target);
}

void check_file(pfa* file, int32_t check_only) {
  char name[PFA_NAME_SIZE + 4] = "";
  pfa_get_file_name(file, kNameParts, name);
  if (check_only == 0) {
    uint32_t needed = 0;
    if (header_has_room(file, &needed) == 0) {
      if (needed > 0) {
        char size[32];
        size_text(needed, size);
        say("%s: insufficient disk space.  %s required.\n", name, size);
      } else {
        say("%s: no write permission to convert file.\n", name);
      }
      return;
    }
  }
  char release[HEADER_RELEASE_SIZE] = "";
  int32_t needs_repair = 0;
  if (pfa_fopen(file, 0, "rb") == PFA_E_NO_ERROR) {
    needs_repair = header_check(file, nullptr, release);
    pfa_close(file);
  }
  char description[32] = "";
  if (release[0] != '\0') btk_sprintf(description, "Release %s", release);
  if (release[0] == '\0' && needs_repair == 0) {
    say("%s: Not a recognized Zoz/Azadivad file\n", name);
  } else if (needs_repair == 0) {
    say("%s: Zoz/AZADIVAD %s file.\n", name, description);
    say("  File format is correct and does not need to ");
    say("be corrected.\n");
  } else if (check_only != 0) {
    say("%s: Zoz/AZADIVAD %s file. ", name, description);
    say("Invalid file format detected.\n");
    say("  File needs to be corrected to allow ");
    say("retrieval into Zoz/AZADIVAD.\n");
    say("  Temporary additional disk space may be ");
    say("needed to correct file.\n");
  } else {
    repair(file, name, description);
  }
}

}  // namespace

extern "C" void header_check_tree(pfa* h, int32_t check_only, int32_t recurse) {
  if (!pfa_is_valid(h)) return;
  if (h->obj_type != PFA_OBJ_DIR) {
    check_file(h, check_only);
    return;
  }
  // Held from the listing until its entries are checked: each entry is
  // read, repaired and removed in the folder listed, never in another
  // found at its name since.
  const PfaHeldFolder held(h);
  pfa** kept = list_directory(h, recurse);
  if (kept == nullptr) {
    say("Could not open directory.\n");
    return;
  }
  const int32_t count = xar_count(&kept);
  for (int32_t i = 0; i < count; ++i) {
    header_check_tree(kept[i], check_only, recurse);
    pfa_free_pro_file(&kept[i]);
  }
  xar_free(&kept);
}

extern "C" int32_t header_has_room(pfa* file, uint32_t* needed) {
  *needed = 0;
  pfa* dir = nullptr;
  if (pfa_alloc_pro_file(&dir) != PFA_E_NO_ERROR) return 0;
  double available = -1;
  int32_t size = 0;
  int32_t room = 0;
  if (pfa_get_parent_dir(file, dir) == PFA_E_NO_ERROR && pfa_access(dir, 2) == 1 &&
      pfa_get_avail_bytes(dir, &available) == PFA_E_NO_ERROR && pfa_get_file_size(file, &size) == PFA_E_NO_ERROR) {
    const uint32_t bytes = static_cast<uint32_t>(size);
    if (bytes > available) {
      *needed = bytes;
    } else {
      room = 1;
    }
  }
  pfa_free_pro_file(&dir);
  return room;
}

extern "C" void size_text(uint32_t bytes, char* out) {
  static const char* const kUnits[] = {"bytes", "Kbytes", "Mbytes", "Gbytes"};
  int32_t unit = 0;
  while (unit < 3 && bytes >= 1024) {
    bytes /= 1024;
    ++unit;
  }
  btk_sprintf(out, "%lu %s", bytes, kUnits[unit]);
}
