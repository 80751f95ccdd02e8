// The current-directory handle, made at first use and kept for the whole
// process.
#include "runtime/fileaccess/pfa.h"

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
