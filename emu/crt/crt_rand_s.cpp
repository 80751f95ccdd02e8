// rand_s over the kernel's random source.
#include <errno.h>
#include <sys/random.h>

#include "emu/crt/crt_rand_s.h"

extern "C" int rand_s(unsigned int* value) {
  if (value == nullptr) return EINVAL;
  unsigned int got = 0;
  // The source blocks only before the kernel's pool is first seeded; a
  // signal may cut a read short, so it is read again.
  while (getrandom(&got, sizeof got, 0) != static_cast<ssize_t>(sizeof got)) {
    if (errno != EINTR) return EINVAL;
  }
  *value = got;
  return 0;
}
