// What a scan tells its listing filter. Internal to runtime/fileaccess.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa_scan.h"

struct pfa_scan_state {
  int32_t flags;
  const pfa_pattern_set* patterns;
};
