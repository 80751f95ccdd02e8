// pfa_copy_file: the bytes of the file one handle names, copied to the file
// another names, on the standard file system.
#include <stdio.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/pfa.h"

namespace {

constexpr size_t kChunk = 0x4000;

// 0, or 13 when a read or write fell short.
int32_t copy_bytes(FILE* from, FILE* to) {
  char buffer[kChunk];
  for (;;) {
    size_t got = fread(buffer, 1, sizeof buffer, from);
    if (got > 0 && fwrite(buffer, 1, got, to) != got) return PFA_E_CANT_WRITE;
    if (got < sizeof buffer) return ferror(from) ? PFA_E_ERROR : PFA_E_NO_ERROR;
  }
}

}  // namespace

extern "C" int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* target, int32_t target_mode) {
  if (!pfa_is_valid(source) || !pfa_is_valid(target) || source->obj_type == PFA_OBJ_DIR || source_mode < 0 ||
      source_mode > 1 || target_mode < 0 || target_mode > 2)
    return PFA_E_NOT_VALID;
  // A file being written may not be complete; one being read keeps its place.
  if ((source->flags & PFA_FLAG_OPEN) != 0 || (target->flags & PFA_FLAG_OPEN) != 0) return PFA_E_NOT_ALLOWED;
  char source_name[PFA_NAME_SIZE], target_name[PFA_NAME_SIZE];
  if (pfa_get_full_name(source, source_name) != PFA_E_NO_ERROR ||
      pfa_get_full_name(target, target_name) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  FILE* from = btk_fopen(source_name, "rb");
  if (from == nullptr) return PFA_E_NOT_FOUND;
  FILE* to = btk_fopen(target_name, "wb");
  if (to == nullptr) {
    crt_fclose(from);
    return PFA_E_CANT_OPEN;
  }
  int32_t status = copy_bytes(from, to);
  crt_fclose(from);
  if (crt_fclose(to) != 0 && status == PFA_E_NO_ERROR) status = PFA_E_CANT_WRITE;
  return status;
}
