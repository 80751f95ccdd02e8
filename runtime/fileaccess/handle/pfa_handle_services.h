// Shared within the file access layer: what the handle's life cycle calls
// above itself, installed at load by the layer's set-up (pfa_layer_setup.h)
// so that the handle's files need nothing above them.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

struct pfa_handle_services {
  // The first allocation's registration of the built-in locations.
  void (*first_use)(void);
  // The current directory's handle, which is never freed; null when none.
  pfa* (*cur_dir_handle)(void);
  // The close of an open handle before it is disposed of.
  int32_t (*close)(pfa* h);
};

// Installs the table (kept, not copied; every entry set); null uninstalls
// it. 1 while one is installed; the installed table, or null.
void pfa_handle_services_install(const pfa_handle_services* services);
int32_t pfa_handle_services_installed(void);
const pfa_handle_services* pfa_handle_services_get(void);

// The installed services' current directory handle and close. The first
// allocation, and each of these, stops (tk_service_missing) when no table
// is installed.
pfa* pfa_handle_cur_dir(void);
int32_t pfa_handle_close(pfa* h);

// The release of the store: the slot pool, once no handle holds a slot,
// and the location registry, so that the next allocation starts again.
void pfa_handle_store_reset(void);
