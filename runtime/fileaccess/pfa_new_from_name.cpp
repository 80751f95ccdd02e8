// pfa_new_from_name: a handle that names a file, not opened.
#include <string.h>

#include "runtime/fileaccess/pfa.h"

// The whole name is kept as the base-name component.
extern "C" pfa* pfa_new_from_name(const char* name) {
  if (name == nullptr || name[0] == '\0' || strlen(name) >= PFA_NAME_SIZE) return nullptr;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  size_t n = strlen(name);
  memcpy(h->name, name, n + 1);
  for (int i = 0; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(i <= PFA_COMP_NAME ? 0 : n);
    h->ranges[i].end = static_cast<int16_t>(i < PFA_COMP_NAME ? 0 : n);
  }
  return h;
}
