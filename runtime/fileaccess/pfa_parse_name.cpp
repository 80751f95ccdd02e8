// Parsing a text name into a handle.
#include <string.h>

#include "runtime/fileaccess/pfa.h"

// Least form: the whole name becomes the path component of the standard
// file system; no claim, no split, no resolution.
extern "C" int32_t pfa_parse_to_pro_file(pfa* h, const char* name) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (name == nullptr) return PFA_E_INVALID_INPUT;
  size_t n = strlen(name);
  if (n >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  memcpy(h->name, name, n + 1);
  for (int i = 0; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(i <= PFA_COMP_LOC3 ? 0 : n);
    h->ranges[i].end = static_cast<int16_t>(i < PFA_COMP_LOC3 ? 0 : n);
  }
  h->loc_type = PfaStdFilesystem;
  return PFA_E_NO_ERROR;
}
