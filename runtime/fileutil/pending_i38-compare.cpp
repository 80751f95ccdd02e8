// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i38-compare.h"

#include "emu/win32/volume.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_loc.h"

// The first version above the handle's own whose file does not exist.
extern "C" int32_t pfa_set_next_version(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  int32_t version = pfa_get_version(h);
  do {
    pfa_put_version(h, ++version);
  } while (pfa_access(h, 0) == 1 && version < 32767);
  return PFA_E_NO_ERROR;
}

// Free bytes of the file system that holds the directory the handle names.
extern "C" int32_t pfa_get_avail_bytes(pfa* h, double* bytes) {
  if (bytes == nullptr) return PFA_E_INVALID_INPUT;
  *bytes = -1;
  char full[PFA_NAME_SIZE + 4] = "";
  if (pfa_get_full_name(h, full) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  DWORD sectors = 0, bytes_per_sector = 0, free_clusters = 0, total = 0;
  if (!GetDiskFreeSpaceA(full, &sectors, &bytes_per_sector, &free_clusters, &total)) return PFA_E_NO_ACCESS;
  *bytes = static_cast<double>(free_clusters) * sectors * bytes_per_sector;
  return PFA_E_NO_ERROR;
}
