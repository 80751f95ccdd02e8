// Random bits from the kernel, for names nobody can predict.
#include "emu/win32/core/random.h"

#include <errno.h>
#include <stdint.h>
#include <sys/random.h>

extern "C" int emu_random_fill(void* out, size_t n) {
  unsigned char* at = static_cast<unsigned char*>(out);
  // The source blocks only before the kernel's pool is first seeded; a
  // signal may cut a read short, so the rest is read again.
  while (n > 0) {
    const ssize_t got = getrandom(at, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    at += got;
    n -= static_cast<size_t>(got);
  }
  return 0;
}

extern "C" int emu_random_letters(char* out, size_t n) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint64_t bits = 0;
  int left = 0;
  for (size_t i = 0; i < n; ++i) {
    // 10 letters from each 64 bits (62^10 < 2^64).
    if (left == 0) {
      const int err = emu_random_fill(&bits, sizeof bits);
      if (err != 0) return err;
      left = 10;
    }
    out[i] = kLetters[bits % 62];
    bits /= 62;
    --left;
  }
  return 0;
}
