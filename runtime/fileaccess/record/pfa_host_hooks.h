// Shared within the file access layer.
// The host hook table and the host state shared by the files of this
// folder that call the hooks.
#pragma once
#include "runtime/fileaccess/record/pfa_status.h"

struct pfa_host_hook_table {
  pfa_hook_space_dir space_dir;                        // slot 1
  pfa_hook_prop_object prop_object;                    // slot 2
  pfa_hook_ndreg_query ndreg_query;                    // slot 3
  pfa_hook_ndreg_has_data ndreg_has_data;              // slot 4
  pfa_hook_instantiators instantiators;                // slot 5
  pfa_hook_spare_pointer spare_pointer;                // slot 6
  pfa_hook_instantiate instantiate;                    // slot 7
  pfa_hook_release_instantiator release_instantiator;  // slot 8
  pfa_hook_release_item release_item;                  // slot 9
  pfa_hook_drop_item drop_item;                        // slot 10
  pfa_hook_spare_ints spare_ints;                      // slot 11
};

extern pfa_host_hook_table pfa_host_hooks;

// The neutral-data registration as stored, without the trace that
// zedi_get_ndreg writes when there is none.
void* pfa_host_ndreg(void);
