// The module's attach to the framework, after every other static of the
// module (see afx_init_order.h): it gives the module's copy of emu/win32
// the framework's resource-file hooks, registers the module and runs its
// application's InitInstance. Its destructor, the first at unload, runs
// ExitInstance and removes the module and the hooks, so the framework keeps
// nothing of a module that is unloaded.
#include "emu/afx/afx_app.h"
#include "emu/afx/afx_init_order.h"
#include "emu/win32/process/library.h"

// Referenced by the link option of emu_afx_module (-u), so that every module
// that links the library gets this file, and with it its load steps, even
// when nothing of the module names them.
extern "C" {
extern int emu_afx_module_anchor;
int emu_afx_module_anchor = 0;
}

namespace {

struct Attach {
  Attach() {
    emu_set_resource_module_hooks(&emu_ui_resource_file_open, &emu_ui_resource_file_close);
    emu_afx_module_attach(AfxGetStaticModuleState());
  }
  ~Attach() {
    emu_afx_module_detach(AfxGetStaticModuleState());
    emu_set_resource_module_hooks(nullptr, nullptr);
  }
  Attach(const Attach&) = delete;
  Attach& operator=(const Attach&) = delete;
};

Attach attach __attribute__((init_priority(EMU_AFX_INIT_PRIORITY_ATTACH)));

}  // namespace
