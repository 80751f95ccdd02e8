// The location part of a handle as text.
#include <string.h>

#include "runtime/fileaccess/pfa.h"

// Least form: the text of components 0 to 2 as stored, without asking the
// location.
extern "C" int32_t pfa_get_location_string(const pfa* h, char* buf, int32_t* type) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (buf != nullptr) {
    int32_t start = h->ranges[PFA_COMP_LOC1].start;
    int32_t end = h->ranges[PFA_COMP_LOC3].end;
    size_t n = end > start && end < PFA_NAME_SIZE ? static_cast<size_t>(end - start) : 0;
    memcpy(buf, h->name + start, n);
    buf[n] = '\0';
  }
  if (type != nullptr) *type = h->loc_type;
  return PFA_E_NO_ERROR;
}
