// rand_s over the stand-ins' one random source.
#include <errno.h>

#include "emu/crt/crt_rand_s.h"
#include "emu/win32/core/random.h"

extern "C" int rand_s(unsigned int* value) {
  if (value == nullptr) return EINVAL;
  unsigned int got = 0;
  if (emu_random_fill(&got, sizeof got) != 0) return EINVAL;
  *value = got;
  return 0;
}
