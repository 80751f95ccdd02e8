// The shared first-use step of every generated host binding.
#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/tk_startup.h"

extern "C" void* tk_binding_resolve(tk_binding_cell* cell, const char* entry, const char* report) {
  if (cell->func == nullptr) cell->func = tk_lookup_host_func(entry);
  if (cell->func == nullptr) {
    // Nothing is cached, so a later call looks the name up again.
    dbg_err_crash_fmt(report, "couldn't find pointer to ZedI-side function");
    return nullptr;
  }
  return cell->func;
}
