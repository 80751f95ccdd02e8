// A new file only its owner may use, opened on the handle.
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/pfa_open.h"

namespace {

bool owner_only(const char* name) {
  DWORD error = 0;
  char* path = emu_path_to_linux_dup(name, &error);
  if (path == nullptr) return false;
  const bool done = chmod(path, S_IRWXU) == 0;
  free(path);
  return done;
}

}  // namespace

extern "C" int32_t pfa_create_private_file(pfa* h, const char* mode) {
  if (!pfa_is_valid(h) || mode == nullptr) return PFA_E_NOT_VALID;
  if (pfa_access(h, 0) == 1) return PFA_E_EXIST;
  char name[PFA_NAME_SIZE];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  h->encoding = PFA_ENC_RAW;
  if (pfa_fopen(h, 0, mode) != PFA_E_NO_ERROR) return PFA_E_CANT_OPEN;
  if (!owner_only(name)) {
    // A file others could use is not kept.
    pfa_close(h);
    pfa_delete_file(h, 0);
    return PFA_E_NO_ACCESS;
  }
  return PFA_E_NO_ERROR;
}
