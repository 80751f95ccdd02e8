// The position of an int's lowest set bit.
#include "binding/startup/report/tk_msg.h"

extern "C" int32_t lowest_set_bit(int32_t value) {
  return value == 0 ? 0 : __builtin_ctz(static_cast<uint32_t>(value)) + 1;
}
