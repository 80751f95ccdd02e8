// The size of the file a handle names.
#include <stdio.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/pfa.h"

// Least form: the standard file system's answer for the handle's full name,
// without the location's method; sizes past 32 bits are cut to 0x7FFFFFFF.
extern "C" int32_t pfa_get_file_size(pfa* h, int32_t* size) {
  if (!pfa_is_valid(h) || size == nullptr) return PFA_E_NOT_VALID;
  char name[PFA_NAME_SIZE];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  FILE* f = btk_fopen(name, "rb");
  if (f == nullptr) return PFA_E_NO_ACCESS;
  const bool sought = fseeko(f, 0, SEEK_END) == 0;
  const off_t end = sought ? ftello(f) : -1;
  crt_fclose(f);
  if (end < 0) return PFA_E_NO_ACCESS;
  *size = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(end);
  return PFA_E_NO_ERROR;
}
