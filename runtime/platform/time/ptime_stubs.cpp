// Operations without meaning on this platform, and 64-bit sums.
#include "runtime/platform/time/ptime.h"

extern "C" int32_t ptime_unsupported(const void*) { return 13; }
extern "C" int32_t ptime_unsupported_2(const void*) { return 13; }
extern "C" int32_t ptime_unsupported_3(const void*) { return 13; }
extern "C" int32_t ptime_zero(int32_t) { return 0; }
// The zone offset is never known here: 0 says so.
extern "C" int32_t ptime_zone_minutes(const void*, const void*) { return 0; }
extern "C" int64_t ptime_sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
extern "C" int64_t ptime_add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
