// Parsing on the standard file system for the name-parsing tests: the
// Windows location claims names once its registrars run; until it does,
// the least claims of this branch are registered in its place so the
// parser's own steps still run. Helpers read a parsed handle back as text.
#pragma once
#include <stdint.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

inline int32_t pfa_parse_test_host_idx(pfa*) { return 0; }
inline int32_t pfa_parse_test_device_idx(pfa*) { return 1; }
inline int32_t pfa_parse_test_path_idx(pfa*) { return 2; }

// True when type 1 claims names (the real location, or the stand-ins).
inline bool pfa_parse_windows_location() {
  static const bool ready = [] {
    pfa* h = nullptr;
    pfa_alloc_pro_file(&h);  // the first allocation runs the registrars
    pfa_free_pro_file(&h);
    if (pfaloc_get_func_low(PfaStdFilesystem, PfaClaimLocation, PLM_CALL_FPPP, nullptr) == 1) return true;
    if (pfa_loc_type_registered(PfaStdFilesystem))
      pfa_loc_register_append(PfaStdFilesystem);
    else
      pfa_loc_register_setup(PfaStdFilesystem);
    struct Row {
      int32_t method;
      pfa_loc_func fn;
    } rows[] = {
        {PfaHostIdx, reinterpret_cast<pfa_loc_func>(&pfa_parse_test_host_idx)},
        {PfaDeviceIdx, reinterpret_cast<pfa_loc_func>(&pfa_parse_test_device_idx)},
        {PfaPathIdx, reinterpret_cast<pfa_loc_func>(&pfa_parse_test_path_idx)},
        {PfaClaimLocation, reinterpret_cast<pfa_loc_func>(&pfafs_claim_location)},
        {PfaGetLocationString, reinterpret_cast<pfa_loc_func>(&pfafs_get_location_string)},
        {PfaGetNeutralLocation, reinterpret_cast<pfa_loc_func>(&pfafs_get_neutral_location)},
        {PfaIsFolder, reinterpret_cast<pfa_loc_func>(&pfafs_is_folder)},
    };
    for (const Row& r : rows)
      pfa_loc_method_register(PfaStdFilesystem, r.method, pfa_loc_method_table[r.method].code, r.fn);
    pfa_loc_register_setup(NoLocation);
    return true;
  }();
  return ready;
}

// True when the UNC location (type 4) is registered: only the real
// Windows location brings it.
inline bool pfa_parse_unc_location() {
  pfa_parse_windows_location();
  return pfa_loc_type_registered(PfaUNC) != 0;
}

inline std::string pfa_parse_component(const pfa* h, int32_t index) {
  char text[PFA_NAME_SIZE];
  return pfa_get_component(h, index, text, PFA_NAME_SIZE) == PFA_E_NO_ERROR ? text : "<none>";
}

inline std::string pfa_parse_location_text(pfa* h) {
  char text[PFA_NAME_SIZE];
  return pfa_get_location_string(h, text, nullptr) == PFA_E_NO_ERROR ? text : "<none>";
}

// The accessor tests' sandbox location (type 13) claims every name and
// stays registered after them; the parsing tests parse on the built-in
// types alone, so its claim is taken away here (the sandbox registers it
// again whenever it is next used).
inline void pfa_parse_without_sandbox_claim() {
  if (!pfa_loc_type_registered(PfaSandbox)) return;
  pfa_loc_register_append(PfaSandbox);
  pfa_loc_method_unregister(PfaSandbox, PfaClaimLocation);
  pfa_loc_register_setup(NoLocation);
}

// A live handle for one test.
struct ParseHandle {
  ParseHandle() {
    pfa_parse_windows_location();
    pfa_parse_without_sandbox_claim();
    pfa_alloc_pro_file(&h);
  }
  ~ParseHandle() { pfa_free_pro_file(&h); }
  ParseHandle(const ParseHandle&) = delete;
  ParseHandle& operator=(const ParseHandle&) = delete;
  pfa* h = nullptr;
};
