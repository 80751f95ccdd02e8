// Full names with single location parts left out, and the neutral (slash
// form) name.
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// The base name, or a directory's last path element, as listed.
int32_t short_name(pfa* h, char* out) {
  out[0] = '\0';
  // Every failure to read the base name is reported as PFA_E_NO_SPACE.
  if (!pfa_is_dir(h)) return pfa_get_component(h, PFA_COMP_NAME, out, PFA_NAME_SIZE) == 0 ? 0 : PFA_E_NO_SPACE;
  int32_t path = -1;
  pfa_location_indexes(h, nullptr, nullptr, &path);
  // A directory without a path slot answers success with an empty name.
  if (path >= 0) pfa_component_last_element_copy(h, path, '/', out);
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  out[0] = '\0';
  if ((h->flags & PFA_FLAG_NAME_AS_LISTED) != 0) lower = 0;
  // With no path wanted and no base name stored, as for a directory, the short name is the answer
  // and the other flags are not looked at.
  if ((flags & PFA_NAME_PATH) == 0 && !pfa_has_component(h, PFA_COMP_NAME)) return short_name(h, out);
  const int32_t location = flags & PFA_NAME_LOCATION;
  // A whole or absent location needs no editing, so no copy is made.
  if (location == 0 || location == PFA_NAME_LOCATION) return pfa_get_full_name_low(h, out, lower, flags);
  if (h->loc_type != PfaStdFilesystem) {
    dbg_err_crash_fmt("pfa_get_file_name_mixed_case", "can't split non-standard location");
    return PFA_E_INVALID_INPUT;
  }
  pfa* copy = nullptr;
  if (pfa_alloc_pro_file(&copy) != PFA_E_NO_ERROR) return PFA_E_OUT_OF_MEMORY;
  // The unwanted parts are emptied in a copy, which leaves the caller's handle as it was.
  int32_t status = pfa_copy_pro_file(h, copy);
  int32_t index[3] = {-1, -1, -1};
  pfa_location_indexes(copy, &index[0], &index[1], &index[2]);
  // Bit i of flags belongs to index[i]: location bits 5 keep entries 0 and 2 and empty entry 1. An
  // index of -1 means the location has no such part.
  for (int32_t i = 0; i < 3 && status == PFA_E_NO_ERROR; ++i)
    if ((flags & (1 << i)) == 0 && index[i] >= 0) status = pfa_put_component(copy, index[i], "");
  // pfa_get_full_name_low refuses a split location, so all location bits are set and the emptied
  // slots do the leaving out.
  if (status == PFA_E_NO_ERROR) status = pfa_get_full_name_low(copy, out, lower, flags | PFA_NAME_LOCATION);
  pfa_free_pro_file(&copy);
  return status;
}

extern "C" int32_t pfa_get_neutral_name(pfa* h, char* out) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  out[0] = '\0';
  if (h->obj_type == PFA_OBJ_UNKNOWN) return PFA_E_NOT_VALID;
  int16_t at = 0;
  pfaloc_call_FPPS(h, PfaGetNeutralLocation, out, &at, PFA_NAME_SIZE);
  // The method reports through at where its text ends; a position outside the buffer must not be
  // used for the terminator below.
  if (at < 0 || at >= PFA_NAME_SIZE) {
    out[0] = '\0';
    return PFA_E_NO_SPACE;
  }
  out[at] = '\0';
  int32_t len = at;
  // A directory whose location text is empty is written as "./"; a file gets no prefix.
  bool fits = at != 0 || !pfa_is_dir(h) || pfa_text_append("./", out, &len);
  // PFA_OBJ_OTHER keeps its letter case; every other type that gets this far asks for folding.
  const int32_t lower = h->obj_type != PFA_OBJ_OTHER ? 1 : 0;
  fits = fits && pfa_append_component_case(h, PFA_COMP_NAME, out, &len, PFA_NAME_SIZE, lower) == 0;
  if (fits && !pfa_is_dir(h) && pfa_has_component(h, PFA_COMP_EXT))
    fits = pfa_text_append(".", out, &len) &&
           pfa_append_component_case(h, PFA_COMP_EXT, out, &len, PFA_NAME_SIZE, lower) == 0;
  // Base name "a", extension "prt" and version 3 end in "a.prt.3"; version 0 adds nothing.
  if (fits && h->version != 0) {
    char version[16];
    snprintf(version, sizeof version, "%c%d", '.', h->version);
    fits = pfa_text_append(version, out, &len);
  }
  if (fits) return PFA_E_NO_ERROR;
  // One piece that does not fit discards the whole name, so a shortened one never gets out.
  out[0] = '\0';
  return PFA_E_NO_SPACE;
}
