// The Twofish key schedule: S-box keys, the 40 subkeys and the key's
// S-boxes expanded through the MDS matrix.
#include "runtime/fileutil/twofish_internal.h"

namespace {

using twofish::byte_of;
using twofish::g_mds;
using twofish::kQ0;
using twofish::kQ1;
using twofish::rotl;

constexpr uint32_t kRsPolynomial = 0x14D;
constexpr uint32_t kRho = 0x01010101;

// One step of the division by the Reed-Solomon code's generator: the top
// byte b is reduced with the generator's coefficients 1, g3, g2, g3, 1.
uint32_t rs_step(uint32_t x) {
  const uint32_t b = x >> 24;
  const uint32_t g2 = ((b << 1) ^ ((b & 0x80) ? kRsPolynomial : 0)) & 0xFF;
  const uint32_t g3 = ((b >> 1) & 0x7F) ^ ((b & 1) ? (kRsPolynomial >> 1) : 0) ^ g2;
  return (x << 8) ^ (g3 << 24) ^ (g2 << 16) ^ (g3 << 8) ^ b;
}

// The Reed-Solomon word of a pair of key words: the odd word's bytes are
// reduced first, then the even word's.
uint32_t rs_word(uint32_t even, uint32_t odd) {
  uint32_t r = odd;
  for (int i = 0; i < 4; i++) r = rs_step(r);
  r ^= even;
  for (int i = 0; i < 4; i++) r = rs_step(r);
  return r;
}

// The byte chain of h for byte position c, up to the outermost permutation,
// which the MDS table of column c applies. l holds the k list words.
uint8_t chain(int c, uint8_t y, const uint32_t* l, int k) {
  // Byte position c's permutations at the stages of 256, 192 and 128 bits.
  static constexpr bool kStage4IsQ1[4] = {true, false, false, true};
  static constexpr bool kStage3IsQ1[4] = {true, true, false, false};
  static constexpr bool kStage2IsQ1[4] = {false, true, false, true};
  static constexpr bool kStage1IsQ1[4] = {false, false, true, true};
  auto q = [](bool one, uint8_t x) { return one ? kQ1.q[x] : kQ0.q[x]; };
  if (k == 4) y = q(kStage4IsQ1[c], y) ^ byte_of(l[3], c);
  if (k >= 3) y = q(kStage3IsQ1[c], y) ^ byte_of(l[2], c);
  y = q(kStage2IsQ1[c], y) ^ byte_of(l[1], c);
  return q(kStage1IsQ1[c], y) ^ byte_of(l[0], c);
}

uint32_t h(uint32_t x, const uint32_t* l, int k) {
  return g_mds[0][chain(0, byte_of(x, 0), l, k)] ^ g_mds[1][chain(1, byte_of(x, 1), l, k)] ^
         g_mds[2][chain(2, byte_of(x, 2), l, k)] ^ g_mds[3][chain(3, byte_of(x, 3), l, k)];
}

}  // namespace

extern "C" int32_t twofish_rekey(Twofish_key* key) {
  const int32_t length = key->key_length;
  if (length != 128 && length != 192 && length != 256) return TWOFISH_BAD_KEY_BITS;
  if (key->direction != TWOFISH_DIR_ENCRYPT && key->direction != TWOFISH_DIR_DECRYPT) return TWOFISH_BAD_DIRECTION;
  twofish_build_mds_tables();

  const int k = length / 64;
  uint32_t even[4], odd[4];
  for (int i = 0; i < k; i++) {
    even[i] = key->key_words[2 * i];
    odd[i] = key->key_words[2 * i + 1];
    key->sbox_keys[k - 1 - i] = rs_word(even[i], odd[i]);
  }

  for (uint32_t i = 0; i < 20; i++) {
    const uint32_t a = h(2 * i * kRho, even, k);
    const uint32_t b = rotl(h((2 * i + 1) * kRho, odd, k), 8);
    key->subkeys[2 * i] = a + b;
    key->subkeys[2 * i + 1] = rotl(a + 2 * b, 9);
  }

  // Columns 0 and 1 interleave in the first half, 2 and 3 in the second,
  // so that the two lookups of a half share cache lines.
  for (int c = 0; c < 4; c++) {
    uint32_t* column = key->sbox_tables + (c / 2) * 512 + (c & 1);
    for (int x = 0; x < 256; x++) column[2 * x] = g_mds[c][chain(c, (uint8_t)x, key->sbox_keys, k)];
  }

  // The schedule leaves the pairs in the standard's order, which is the
  // deciphering order.
  if (key->direction == TWOFISH_DIR_ENCRYPT) twofish_reverse_round_subkeys(key, TWOFISH_DIR_ENCRYPT);
  return 1;
}
