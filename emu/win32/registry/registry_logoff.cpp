// The log-off fixture: the volatile keys go, the hive files stay.
#include <unistd.h>

#include <new>

#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/sys_seam.h"

namespace emu_reg {

void Session::logoff(HKEY root) {
  if (locate(root, &where_) != ERROR_SUCCESS || !where_.named) return;
  if (check_runtime_folder(where_.vdir, false) == ERROR_SUCCESS) {
    emu_sys_unlink(where_.vhive.c_str());
    emu_sys_unlink((where_.vhive + ".tmp").c_str());
  }
}

}  // namespace emu_reg

extern "C" void emu_registry_logoff(void) {
  try {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) emu_reg::Session().logoff(root);
  } catch (const std::bad_alloc&) {
  }
}
