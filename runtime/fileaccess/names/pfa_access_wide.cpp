// Wide-text twins of the name getters: the narrow forms with a conversion
// on the way out.
#include <string.h>

#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_string_list.h"

// Each wide getter empties its output, lets the narrow getter write into a stack buffer of
// PFA_NAME_SIZE bytes, and on success passes that text to pfa_widen_name. A narrow failure keeps
// its own status and leaves the wide text empty. Only the output pointer is checked at this level;
// the handle is left to the narrow getter.
extern "C" int32_t pfa_get_full_wname(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_full_name(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_file_wname(const pfa* h, int32_t flags, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  // flags must hold all the location bits or none, since pfa_get_full_name_low reports a split
  // location as an error.
  const int32_t status = pfa_get_file_name(const_cast<pfa*>(h), flags, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wbase_name(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_base_name(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wextension(const pfa* h, char16_t* buf) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_extension(h, text);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

extern "C" int32_t pfa_get_wlocation_string(const pfa* h, char16_t* buf, int32_t* type) {
  if (buf == nullptr) return PFA_E_INVALID_INPUT;
  buf[0] = 0;
  char text[PFA_NAME_SIZE];
  const int32_t status = pfa_get_location_string(h, text, type);
  return status != PFA_E_NO_ERROR ? status : pfa_widen_name(text, buf);
}

// Converted without the heap: out of memory, a name would come back empty
// and pass for a nameless entry.
int32_t pfa_widen_name(const char* text, char16_t* buf) {
  // Any non-zero answer of the conversion becomes PFA_E_ERROR, so callers see one status for every
  // widening failure.
  return pro_str_to_wcs_bounded(text, PFA_NAME_SIZE, buf) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}
