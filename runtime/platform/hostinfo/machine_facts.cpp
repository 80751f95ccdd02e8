// Small facts of the machine and the process: the environment, the byte
// order and not-a-number.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/hostinfo/pro_host_info.h"

extern "C" int32_t pro_putenv(const char* text) { return btk_putenv(text); }

extern "C" int32_t pro_is_little_endian(void) {
  const uint16_t value = 1;
  uint8_t first = 0;
  memcpy(&first, &value, 1);
  return first == 1 ? 1 : 0;
}

extern "C" int32_t pro_isnan(const double* value) { return value != nullptr && isnan(*value) ? 1 : 0; }
