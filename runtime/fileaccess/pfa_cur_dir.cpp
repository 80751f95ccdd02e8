// The current-directory handle, made at first use and kept for the whole
// process.
#include "runtime/fileaccess/pfa_cur_dir.h"

namespace {

pfa* cur_dir = nullptr;

}  // namespace

extern "C" pfa* pfa_cur_dir_handle(void) { return cur_dir; }

// Least form: only a given handle fills it; the process's working
// directory is not read yet.
extern "C" void pfa_set_cur_dir_handle(const pfa* h) {
  if (cur_dir == nullptr && pfa_alloc_pro_file(&cur_dir) != PFA_E_NO_ERROR) return;
  if (!pfa_is_valid(h)) return;
  pfa_copy_pro_file(h, cur_dir);
  cur_dir->flags &= ~PFA_FLAG_OPEN;
}

// Least forms: no current directory is answered yet, and a name that is not
// absolute stays as it is.
extern "C" pfa* pfa_get_cur_dir(void) { return nullptr; }

extern "C" int32_t pfa_make_absolute(pfa* h) { return pfa_is_valid(h) ? PFA_E_NO_ERROR : PFA_E_NOT_VALID; }
