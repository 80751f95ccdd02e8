// Rounding, zero-filling and copying records, and the exchange flag.
#include <string.h>

#include "runtime/platform/nt_console.h"

namespace {

int32_t g_exchange_flag = 0;

}  // namespace

// Out of the int range (and for NaN) the truncation gives INT32_MIN, as the
// processor's own conversion does, rather than undefined behaviour.
extern "C" double nt_round(double x) {
  const double shifted = x + 0.5;
  if (!(shifted > -2147483649.0 && shifted < 2147483648.0)) return static_cast<double>(INT32_MIN);
  return static_cast<double>(static_cast<int32_t>(shifted));
}

extern "C" void* pro_memzero(void* record, int32_t length) {
  if (record != nullptr && length > 0) memset(record, 0, static_cast<size_t>(length));
  return record;
}

extern "C" void* pro_memcopy(const void* source, void* destination, int32_t length) {
  if (source != nullptr && destination != nullptr && length > 0)
    memmove(destination, source, static_cast<size_t>(length));
  return destination;
}

extern "C" int32_t nt_exchange_flag(int32_t value) {
  const int32_t previous = g_exchange_flag;
  g_exchange_flag = value;
  return previous;
}

extern "C" int32_t nt_get_flag(void) { return g_exchange_flag; }
