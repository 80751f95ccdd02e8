// Full names: the location text, base name, extension, version and private
// part joined with their separators, the parts chosen by the name flags and
// letter case folded by the handle's case rule. Every output is 260 bytes;
// a piece that does not fit is refused, never cut or written past the end.
#include <stdio.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileutil/obj_type.h"

namespace {

// Appends the location text of h at *len: 0, or 6 when the location wrote
// a length outside the buffer.
int32_t append_location(pfa* h, char* out, int32_t* len) {
  int16_t at = static_cast<int16_t>(*len);
  pfaloc_call_FPPS(h, PfaGetLocationString, out, &at, PFA_NAME_SIZE);
  if (at < *len || at >= PFA_NAME_SIZE) return PFA_E_NO_SPACE;
  out[at] = '\0';
  if (at == 0 && pfa_is_dir(h)) {
    if (!pfa_text_append(".\\", out, len)) return PFA_E_NO_SPACE;
    return PFA_E_NO_ERROR;
  }
  *len = at;
  return PFA_E_NO_ERROR;
}

int32_t append_text(const char* text, char* out, int32_t* len) {
  return pfa_text_append(text, out, len) ? PFA_E_NO_ERROR : PFA_E_NO_SPACE;
}

}  // namespace

extern "C" int32_t pfa_case_rule(const pfa* h) {
  if (h == nullptr) return 1;
  const int32_t type = h->obj_type;
  return type != PFA_OBJ_OTHER && type != PFA_OBJ_UNKNOWN && !obj_type_keeps_case(type) ? 1 : 0;
}

extern "C" int32_t pfa_get_full_name_low(pfa* h, char* out, int32_t lower, int32_t flags) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  out[0] = '\0';
  int32_t len = 0, status = PFA_E_NO_ERROR;
  const int32_t location = flags & PFA_NAME_LOCATION;
  if (location != 0 && location != PFA_NAME_LOCATION) {
    dbg_err_crash_fmt("pfa_get_full_name_low", "can't split location");
    return PFA_E_INVALID_INPUT;
  }
  if (location != 0) status = append_location(h, out, &len);
  if ((h->flags & PFA_FLAG_NAME_AS_LISTED) != 0) lower = 0;
  if (status == PFA_E_NO_ERROR && (flags & PFA_NAME_BASE) != 0)
    status = pfa_append_component_case(h, PFA_COMP_NAME, out, &len, PFA_NAME_SIZE, lower);
  if (status == PFA_E_NO_ERROR && (flags & PFA_NAME_EXT) != 0 && pfa_has_component(h, PFA_COMP_EXT) && !pfa_is_dir(h)) {
    status = append_text(".", out, &len);
    if (status == PFA_E_NO_ERROR) status = pfa_append_component_case(h, PFA_COMP_EXT, out, &len, PFA_NAME_SIZE, lower);
  }
  if (status == PFA_E_NO_ERROR && (flags & PFA_NAME_PRIVATE) != 0 && pfa_has_component(h, PFA_COMP_PRIVATE)) {
    status = append_text("|", out, &len);
    if (status == PFA_E_NO_ERROR) status = pfa_append_component(h, PFA_COMP_PRIVATE, out, &len, PFA_NAME_SIZE);
  } else if (status == PFA_E_NO_ERROR && (flags & PFA_NAME_VERSION) != 0 && h->version != 0) {
    char version[16];
    snprintf(version, sizeof version, ".%d", h->version);
    status = append_text(version, out, &len);
  }
  if (status != PFA_E_NO_ERROR) out[0] = '\0';
  return status;
}

extern "C" int32_t pfa_get_full_name(const pfa* h, char* out) {
  return pfa_get_full_name_low(const_cast<pfa*>(h), out, pfa_case_rule(h), PFA_NAME_ALL);
}

extern "C" int32_t pfa_get_full_name_flags(pfa* h, char* out, int32_t lower) {
  return pfa_get_full_name_low(h, out, lower, PFA_NAME_ALL);
}

// The location bits all or none: single location parts (a name without its
// host, as the operating system takes it) come from
// pfa_get_file_name_mixed_case.
extern "C" int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out) {
  return pfa_get_full_name_low(h, out, pfa_case_rule(h), flags);
}
