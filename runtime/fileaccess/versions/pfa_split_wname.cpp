// A wide name split into location text and type, base name, extension and
// version through a temporary handle.
#include <string.h>

#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Splits a wide name by narrowing it, parsing it into a temporary handle and widening the parts
// into the caller's buffers. One text buffer serves the parts in turn, so each is copied out
// before the next getter overwrites it. Null outputs are skipped, and nothing is written unless
// parsing succeeded.
void put_wide(const char* text, char16_t* out) {
  if (out != nullptr) pfa_widen_name(text, out);
}

size_t wide_length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

extern "C" int32_t pfa_split_wname(const char16_t* name, char16_t* location, int32_t* type, char16_t* base,
                                   char16_t* ext, int32_t* version) {
  if (name == nullptr || wide_length(name) >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  char* narrow = pro_wcs_to_new_mbs(name);
  if (narrow == nullptr) return PFA_E_INVALID_INPUT;
  // Checked again in bytes, since one wide character may need several and a name that passed the
  // first check can still be too long.
  if (strlen(narrow) >= PFA_NAME_SIZE) {
    memmgr_freemem(narrow);
    return PFA_E_INVALID_INPUT;
  }
  pfa* h = nullptr;
  int32_t status = pfa_alloc_pro_file(&h);
  if (status == PFA_E_NO_ERROR) status = pfa_parse_name_raw(h, -1, narrow);
  memmgr_freemem(narrow);
  if (status == PFA_E_NO_ERROR) {
    char text[PFA_NAME_SIZE];
    int32_t loc_type = 0;
    pfa_get_location_string(h, text, &loc_type);
    put_wide(text, location);
    if (type != nullptr) *type = loc_type;
    pfa_get_base_name(h, text);
    put_wide(text, base);
    // Clears the base name still lying in text when there is no extension to report.
    if (pfa_is_dir(h) || pfa_get_extension(h, text) != PFA_E_NO_ERROR) text[0] = '\0';
    put_wide(text, ext);
    int32_t resolved = 0;
    // A version that cannot be resolved is reported as 0 and does not fail the split.
    if (version != nullptr) *version = pfa_resolve_version(h, 0, &resolved) == PFA_E_NO_ERROR ? resolved : 0;
  }
  if (h != nullptr) {
    pfa_free_pro_file(&h);
  }
  return status;
}
