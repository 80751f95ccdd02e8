// The text encoder's block transform: DES's tables put together with the
// encoder's own differences (two table entries, the halves of the round
// keys read backwards, the key and box inputs reversed, only boxes 1-6
// reaching the permutation), so the result is not DES.
#include <string.h>

#include "runtime/fileutil/des_internal.h"

namespace des {

namespace {

// Bit n (from 1) of a block or key: the bit of value 2^((n-1) mod 8) of
// byte (n-1) div 8, low-order bit first.
uint8_t bit_of(const uint8_t* bytes, int n) { return (uint8_t)((bytes[(n - 1) / 8] >> ((n - 1) % 8)) & 1); }

// The sixteen 48-bit round keys, kept 1-based as the tables count.
struct RoundKeys {
  uint8_t k[17][49];
};

void make_round_keys(const uint8_t* key, RoundKeys& keys) {
  uint8_t c[29], d[29];
  for (int j = 1; j <= 28; j++) {
    c[j] = bit_of(key, j == kPc1ChangedIndex ? kPc1ChangedEntry : kPc1[j - 1]);
    d[j] = bit_of(key, kPc1[28 + j - 1]);
  }
  for (int i = 1; i <= 16; i++) {
    for (int s = 0; s < kShifts[i - 1]; s++) {
      const uint8_t c1 = c[1], d1 = d[1];
      memmove(c + 1, c + 2, 27);
      memmove(d + 1, d + 2, 27);
      c[28] = c1;
      d[28] = d1;
    }
    for (int j = 1; j <= 48; j++) {
      const int m = kPc2[j - 1];
      keys.k[i][j] = m <= 28 ? c[29 - m] : d[57 - m];
    }
  }
}

void run(const uint8_t* in, const uint8_t* key, uint8_t* out, bool forward) {
  RoundKeys keys;
  make_round_keys(key, keys);
  uint8_t l[33], r[33];
  for (int j = 1; j <= 32; j++) {
    l[j] = bit_of(in, kIp[j - 1]);
    r[j] = bit_of(in, kIp[32 + j - 1]);
  }
  for (int round = 1; round <= 16; round++) {
    const uint8_t* k = keys.k[forward ? round : 17 - round];
    uint8_t x[49];
    for (int t = 1; t <= 48; t++) x[t] = r[t == kEChangedIndex ? kEChangedEntry : kE[t - 1]] ^ k[49 - t];
    uint8_t y[9];
    for (int b = 1; b <= 8; b++) {
      // The six bits enter the box last first.
      const uint8_t* six = x + 6 * b - 5;
      const int row = six[5] << 1 | six[0];
      const int column = six[4] << 3 | six[3] << 2 | six[2] << 1 | six[1];
      y[b] = kS[b - 1][16 * row + column];
    }
    uint8_t f[33];
    for (int i = 1; i <= 32; i++) {
      const int s = kP[i - 1] - 1;
      f[i] = s % 6 < 4 ? (uint8_t)((y[s / 6 + 1] >> (s % 6)) & 1) : 0;
    }
    for (int i = 1; i <= 32; i++) {
      const uint8_t left = l[i];
      l[i] = r[i];
      r[i] = left ^ f[i];
    }
  }
  // The pre-output is R then L; in may be out, and is read no more.
  uint8_t result[8] = {0};
  for (int i = 1; i <= 64; i++) {
    const int p = kIpInverse[i - 1];
    const uint8_t b = p <= 32 ? r[p] : l[p - 32];
    result[(i - 1) / 8] |= (uint8_t)(b << ((i - 1) % 8));
  }
  memcpy(out, result, 8);
}

}  // namespace

void text_block(const uint8_t* in, const uint8_t* key, uint8_t* out) { run(in, key, out, false); }

void text_block_forward(const uint8_t* in, const uint8_t* key, uint8_t* out) { run(in, key, out, true); }

}  // namespace des
