// The object type of a parsed name: the extension rule, the typing step of
// names read from a listing or parsed by name, and the turn of a directory
// into the file of the same name.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parse_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/fileutil/obj_type.h"

// Settles the object type of a handle whose components are already stored. pfa_typing_step judges
// the base name, lets pfa_type_from_extension choose a type, and then lets a kept type or an
// existing folder override it. For a handle still typed as a directory, the extension rule first
// calls pfa_dir_to_file_name, which moves the last path element into the empty base name.
extern "C" int32_t pfa_type_from_extension(pfa* h, int32_t length, int32_t bad) {
  if (!pfa_is_valid(h)) return PFA_OBJ_OTHER;
  char ext[PFA_NAME_SIZE];
  int32_t type = PFA_OBJ_OTHER;
  if (pfa_get_component(h, PFA_COMP_EXT, ext, PFA_NAME_SIZE) == PFA_E_NO_ERROR && ext[0] != '\0') {
    type = obj_type_from_ext(ext);
    // A type of -1 survives this test only with an extension of up to three characters. In the
    // next test an instance name passes outright, while a foreign type is excused bad characters
    // but not length.
    if (type == -2 || (type == -1 && strlen(ext) > 3)) {
      type = PFA_OBJ_OTHER;
    } else if ((h->flags & PFA_FLAG_INSTANCE) != 0 || ((length < PFA_LONG_NAME || length < obj_type_name_max(type)) &&
                                                       (bad == 0 || obj_type_is_foreign(type)))) {
      if (type == PFA_OBJ_DIR) type = PFA_OBJ_OTHER;
      // Must come before obj_type is overwritten below, since the move only works on a handle
      // still typed as a directory.
      if (type >= 0 && h->obj_type == PFA_OBJ_DIR) pfa_dir_to_file_name(h, type);
    } else {
      type = PFA_OBJ_OTHER;
    }
  }
  h->obj_type = type;
  return type;
}

extern "C" int32_t pfa_dir_to_file_name(pfa* h, int32_t type) {
  // Having nothing to move is a success too, so this status does not tell whether the name
  // changed.
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR || pfa_has_component(h, PFA_COMP_NAME)) return PFA_E_NO_ERROR;
  int32_t path = -1;
  pfa_location_indexes(h, nullptr, nullptr, &path);
  if (path < 0 || !pfa_has_component(h, path)) return PFA_E_NO_ERROR;
  int32_t start = 0, end = 0;
  if (pfa_component_last_element(h, path, '/', &start, &end) == 0) return PFA_E_NO_ERROR;
  if (end - start >= PFA_LONG_NAME && type >= 0) return PFA_E_NO_ERROR;
  char last[PFA_NAME_SIZE];
  memcpy(last, h->name + start, static_cast<size_t>(end - start));
  last[end - start] = '\0';
  char dir[PFA_NAME_SIZE];
  // Both pieces are copied out first because storing a component rewrites h->name. With the path
  // starting at 2 and its last element at 8, keep is 6.
  const int32_t keep = start - h->ranges[path].start;
  memcpy(dir, h->name + h->ranges[path].start, static_cast<size_t>(keep));
  int32_t status = pfa_put_component_len(h, path, dir, keep, 0);
  return status != PFA_E_NO_ERROR ? status : pfa_put_component(h, PFA_COMP_NAME, last);
}

int32_t pfa_typing_step(pfa* h, int32_t dir_mode, int32_t kept) {
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_UNKNOWN) return PFA_E_NOT_VALID;
  char base[PFA_NAME_SIZE];
  pfa_get_component(h, PFA_COMP_NAME, base, PFA_NAME_SIZE);
  char16_t wide[PFA_NAME_SIZE];
  size_t units = btk_mbstowcs_native(wide, base, PFA_NAME_SIZE);
  const bool bad = base[0] == '.' || units == static_cast<size_t>(-1) || units >= PFA_NAME_SIZE ||
                   pro_wcs_has_non_name_char(wide) != 0;
  const int32_t type = pfa_type_from_extension(h, static_cast<int32_t>(strlen(base)), bad ? 1 : 0);
  // The parser passes the type the core parser chose; PFA_OBJ_UNKNOWN means there is none and the
  // extension decides.
  if (kept != PFA_OBJ_UNKNOWN && kept != type) h->obj_type = kept;
  // The host test runs first, even when no folder is asked for. A folder found here wins over the
  // kept type and the extension.
  if (pfa_is_on_local_host(h) && dir_mode != PFA_PARSE_NO_FOLDER &&
      (dir_mode == PFA_PARSE_DIR || pfaloc_call_F(h, PfaIsFolder) == PFA_E_EXIST))
    return pfa_put_obj_type(h, PFA_OBJ_DIR);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_resolve_entry_type(pfa* h) { return pfa_typing_step(h, PFA_PARSE_ASK_FOLDER, PFA_OBJ_UNKNOWN); }
