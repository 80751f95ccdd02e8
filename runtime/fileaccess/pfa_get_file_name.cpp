// The file-name parts of a handle's name as text: base name, '.' and
// extension, '.' and version, '|' and private part, as the flags select.
// Letter case is kept as stored for now.
#include <stdio.h>

#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_parse.h"

extern "C" int32_t pfa_get_file_name(pfa* h, int32_t flags, char* out) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_NOT_VALID;
  out[0] = '\0';
  int32_t len = 0;
  bool fits = true;
  if ((flags & PFA_NAME_BASE) != 0) fits = pfa_append_component(h, PFA_COMP_NAME, out, &len, PFA_NAME_SIZE) == 0;
  if (fits && (flags & PFA_NAME_EXT) != 0 && pfa_has_component(h, PFA_COMP_EXT) && !pfa_is_dir(h))
    fits = pfa_text_append(".", out, &len) && pfa_append_component(h, PFA_COMP_EXT, out, &len, PFA_NAME_SIZE) == 0;
  if (fits && (flags & PFA_NAME_PRIVATE) != 0 && pfa_has_component(h, PFA_COMP_PRIVATE)) {
    fits = pfa_text_append("|", out, &len) && pfa_append_component(h, PFA_COMP_PRIVATE, out, &len, PFA_NAME_SIZE) == 0;
  } else if (fits && (flags & PFA_NAME_VERSION) != 0 && h->version != 0) {
    char version[16];
    snprintf(version, sizeof version, ".%d", h->version);
    fits = pfa_text_append(version, out, &len);
  }
  if (fits) return PFA_E_NO_ERROR;
  out[0] = '\0';
  return PFA_E_NO_SPACE;
}
