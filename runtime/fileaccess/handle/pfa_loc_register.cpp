// The registration protocol: a location opens its type, stores its methods
// under the sequences of the method table and closes the type again. One
// type is open at a time; the registry lives until the module's tear-down.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

pfa_loc_row* pfa_loc_registry = nullptr;
int32_t pfa_loc_current_type = 0;

void pfa_loc_registry_release(void) {
  if (pfa_loc_registry != nullptr) memmgr_freemem(pfa_loc_registry);
  pfa_loc_registry = nullptr;
  pfa_loc_current_type = 0;
}

extern "C" int32_t pfa_loc_type_registered(int32_t type) {
  if (!pfa_loc_type_in_range(type)) return 0;
  // Row 0 counts as registered: its mark is 0 like its type.
  if (type == NoLocation) return 1;
  return pfa_loc_registry != nullptr && pfa_loc_registry[type].mark == type ? 1 : 0;
}

extern "C" int32_t pfa_loc_register_setup(int32_t type) {
  const char* const name = "pfa_loc_register_setup";
  if (!pfa_loc_type_in_range(type)) {
    dbg_err_crash_fmt(name, "invalid type index %d", type);
    return 0;
  }
  if (type == NoLocation) {
    if (pfa_loc_current_type == NoLocation) {
      dbg_err_crash_fmt(name, "closing unopened registry");
      return 0;
    }
    pfa_loc_current_type = NoLocation;
    return 1;
  }
  if (pfa_loc_registry == nullptr) {
    pfa_loc_registry = static_cast<pfa_loc_row*>(memmgr_getmem(sizeof(pfa_loc_row) * PFA_LOC_TYPE_COUNT));
    if (pfa_loc_registry == nullptr) return 0;
  }
  if (pfa_loc_registry[type].mark == type) {
    dbg_err_crash_fmt(name, "type %s (%d) already registered", pfa_loc_type_label(type), type);
    return 0;
  }
  pfa_loc_registry[type].mark = type;
  pfa_loc_current_type = type;
  return 1;
}

extern "C" int32_t pfa_loc_register_append(int32_t type) {
  const char* const name = "pfa_loc_register_append";
  if (type < 1 || type >= PFA_LOC_TYPE_COUNT) {
    dbg_err_crash_fmt(name, "invalid type index %d", type);
    return 0;
  }
  if (pfa_loc_registry == nullptr) {
    dbg_err_crash_fmt(name, "no known locations");
    return 0;
  }
  if (pfa_loc_registry[type].mark != type) {
    dbg_err_crash_fmt(name, "type index %d not registered", type);
    return 0;
  }
  pfa_loc_current_type = type;
  return 1;
}

namespace {

// The checks shared by storing and clearing a method: both under the name
// of the register call.
bool open_for(int32_t type, int32_t method) {
  const char* const name = "pfa_loc_method_register";
  if (!pfa_loc_type_in_range(type) || !pfa_loc_method_in_range(method)) {
    dbg_err_crash_fmt(name, "invalid input");
    return false;
  }
  if (type != pfa_loc_current_type) {
    dbg_err_crash_fmt(name, "registry open for type %s, not type %s", pfa_loc_type_label(pfa_loc_current_type),
                      pfa_loc_type_label(type));
    return false;
  }
  // Type 0 is never set up, so the registry exists whenever a type is open;
  // row 0 itself holds no methods.
  return pfa_loc_registry != nullptr && type != NoLocation;
}

}  // namespace

extern "C" void pfa_loc_method_register(int32_t type, int32_t method, int32_t code, pfa_loc_func fn) {
  if (!open_for(type, method)) return;
  const int32_t expected = pfa_loc_method_table[method].code;
  if (code < 0 || code >= PFA_LOC_SEQUENCE_COUNT) {
    // An unknown code cannot be compared with the table: the function is
    // kept, as the location asked.
    dbg_err_crash_fmt("pfa_loc_method_register", "unknown calling sequence code %d", code);
  } else if (code != expected) {
    dbg_err_crash_fmt("pfa_loc_method_register", "%s should be %s, not %s", pfa_loc_method_table[method].name,
                      pfa_loc_sequence_names[expected], pfa_loc_sequence_names[code]);
    return;
  }
  pfa_loc_registry[type].methods[method] = fn;
}

extern "C" void pfa_loc_method_unregister(int32_t type, int32_t method) {
  if (!open_for(type, method)) return;
  pfa_loc_registry[type].methods[method] = nullptr;
}
