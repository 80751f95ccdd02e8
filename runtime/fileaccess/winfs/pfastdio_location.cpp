// The standard-stream location (type 8): "stdio://in", "stdio://out" and
// "stdio://err". The device component holds "stdio://", the base name the
// stream's word.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

extern "C" int32_t pfastdio_claim_location(pfa* h, void* name_arg, void* colon_arg, void* count_arg) {
  const char* name = static_cast<const char*>(name_arg);
  const char* colon = static_cast<const char*>(colon_arg);
  int16_t* count = static_cast<int16_t*>(count_arg);
  if (!pfa_is_valid(h) || name == nullptr || colon != name + 5) return PFA_E_INVALID_INPUT;
  if (strncmp(name, "stdio://", 8) != 0) return PFA_E_INVALID_INPUT;
  const char* word = name + 8;
  if (strcmp(word, "in") != 0 && strcmp(word, "out") != 0 && strcmp(word, "err") != 0) return PFA_E_INVALID_INPUT;
  // The type has no index methods: the device is component 1 itself.
  if (pfa_put_component(h, PFA_COMP_LOC2, "stdio://") != 0) return PFA_E_INVALID_INPUT;
  if (count != nullptr) *count = 8;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfastdio_location_string(pfa* h, void* buf, void* len, int16_t size) {
  if (!pfa_is_valid(h) || buf == nullptr || len == nullptr) return PFA_E_NO_ERROR;
  pfafs_append(static_cast<char*>(buf), static_cast<int16_t*>(len), size, pfafs_component(h, PFA_COMP_LOC2));
  return PFA_E_NO_ERROR;
}
