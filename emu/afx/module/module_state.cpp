// This module's own framework state. Each module that links emu_afx_module
// gets its own copy (the library is built with hidden symbols), found by
// AfxGetStaticModuleState. Its load step, before the module's own statics,
// names the module's file and makes the state the one being loaded, so
// that the module's application object attaches to it.
#include <dlfcn.h>
#include <link.h>
#include <string.h>
#include <unistd.h>

#include "emu/afx/afx_app.h"
#include "emu/afx/afx_init_order.h"

namespace {

AFX_MODULE_STATE g_state{};

// The module's file: the loader's name for a shared library, the program's
// own file for the program.
void name_module_file(AFX_MODULE_STATE* state) {
  Dl_info info{};
  link_map* map = nullptr;
  const char* name = nullptr;
  if (dladdr1(state, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map != nullptr &&
      map->l_name != nullptr && map->l_name[0] != '\0')
    name = map->l_name;
  if (name != nullptr) {
    // The name and its terminator only: the rest of the buffer stays as it
    // is, so that a short name touches one page of it.
    const size_t n = strnlen(name, sizeof state->m_szModuleFile - 1);
    memcpy(state->m_szModuleFile, name, n);
    state->m_szModuleFile[n] = '\0';
    return;
  }
  ssize_t n = readlink("/proc/self/exe", state->m_szModuleFile, sizeof state->m_szModuleFile - 1);
  state->m_szModuleFile[n > 0 ? n : 0] = '\0';
}

struct BeginLoad {
  BeginLoad() {
    name_module_file(&g_state);
    emu_afx_module_begin_load(&g_state);
  }
};

BeginLoad begin_load __attribute__((init_priority(EMU_AFX_INIT_PRIORITY_MODULE_STATE)));

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_state; }
