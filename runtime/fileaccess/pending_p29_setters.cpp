// Least stand-ins for the name parser calls, whose owner lands beside this
// code.
#include "runtime/fileaccess/pending_p29_setters.h"

#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/text/pro_case.h"

// least stand-in until its owner lands: the location components that the
// flags select, then the file name.
extern "C" int32_t pfa_get_file_name_mixed_case(pfa* h, int32_t flags, char* out, int32_t lower) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  char file[PFA_NAME_SIZE];
  pfa_get_file_name(h, flags, file);
  out[0] = '\0';
  int32_t len = 0;
  for (int32_t i = PFA_COMP_LOC1; i <= PFA_COMP_LOC3; ++i)
    if ((flags & (1 << i)) != 0) pfa_append_component(h, i, out, &len, PFA_NAME_SIZE);
  snprintf(out + len, static_cast<size_t>(PFA_NAME_SIZE - len), "%s", file);
  if (lower != 0) pro_str_tolower(out, out);
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_dir_to_file_name(pfa* h, int32_t) {
  if (!pfa_is_valid(h) || h->obj_type != PFA_OBJ_DIR || pfa_has_component(h, PFA_COMP_NAME)) return PFA_E_NO_ERROR;
  int32_t path = -1;
  pfa_location_indexes(h, nullptr, nullptr, &path);
  int32_t s = 0, e = 0;
  if (path < 0 || pfa_component_last_element(h, path, '/', &s, &e) == 0) return PFA_E_NO_ERROR;
  char last[PFA_NAME_SIZE], dir[PFA_NAME_SIZE];
  memcpy(last, h->name + s, static_cast<size_t>(e - s));
  last[e - s] = '\0';
  const int32_t keep = s - h->ranges[path].start;
  memcpy(dir, h->name + h->ranges[path].start, static_cast<size_t>(keep));
  dir[keep] = '\0';
  pfa_put_component(h, path, dir);
  return pfa_put_component(h, PFA_COMP_NAME, last);
}

// least stand-in until its owner lands: the registered types from 14 down
// to 1 (or only the given one) are asked in turn.
extern "C" int32_t pfa_claim_location(pfa* h, const char* name, int32_t* prefix_len, int32_t type) {
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t saved = h->loc_type;
  const char* colon = strchr(name, ':');
  int32_t status = PFA_E_NOT_FOUND;
  for (int32_t t = PFA_LOC_TYPE_COUNT - 1; t >= 1; --t) {
    if ((type > 0 && t != type) || !pfa_loc_type_registered(t)) continue;
    h->loc_type = t;
    status = pfaloc_call_FPPP(h, PfaClaimLocation, const_cast<char*>(name), const_cast<char*>(colon), prefix_len);
    if (status == 0) return 0;
  }
  h->loc_type = saved;
  return status;
}

// least stand-in until its owner lands: the claim, then the rest split at
// its last '.' into base name and extension.
extern "C" int32_t pfa_parse_name_raw(pfa* h, int32_t type, const char* name) {
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  memset(h->ranges, 0, sizeof h->ranges);
  h->name[0] = '\0';
  h->obj_type = PFA_OBJ_UNKNOWN;
  h->version = 0;
  int32_t prefix = 0;
  if (type != 0) {
    const int32_t status = pfa_claim_location(h, name, &prefix, type < 0 ? 0 : type);
    if (status != 0) return status;
  }
  const char* rest = name + prefix;
  const char* dot = strrchr(rest, '.');
  char base[PFA_NAME_SIZE];
  const size_t n = dot != nullptr ? static_cast<size_t>(dot - rest) : strlen(rest);
  if (n >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  memcpy(base, rest, n);
  base[n] = '\0';
  pfa_put_component(h, PFA_COMP_NAME, base);
  if (dot != nullptr) pfa_put_component(h, PFA_COMP_EXT, dot + 1);
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_extension(pfa* h, const char* text) {
  return pfa_put_component(h, PFA_COMP_EXT, text != nullptr ? text : "");
}
