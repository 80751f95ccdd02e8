// Handles that name a file or a directory, from narrow or wide names, not
// opened.
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/text/pro_wstring.h"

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

extern "C" pfa* pfa_new_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  if (name == nullptr || pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return nullptr;
  return pfa_new_from_name(narrow);
}

// A delimiter is added when the name does not end in one.
extern "C" pfa* pfa_new_dir_from_name(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t n = strlen(name);
  if (n == 0 || name[n - 1] == '\\' || name[n - 1] == '/') return pfa_new_from_name(name);
  if (n + 1 >= PFA_NAME_SIZE) return nullptr;
  char dir[PFA_NAME_SIZE];
  memcpy(dir, name, n);
  dir[n] = '/';
  dir[n + 1] = '\0';
  return pfa_new_from_name(dir);
}
