// The Twofish fixed permutations q0, q1 and the one-time MDS tables.
#include <mutex>

#include "runtime/fileutil/twofish_internal.h"

namespace twofish {

namespace {

// q0 and q1 as the standard builds them: each byte is split into nibbles
// that go through two rounds of mixing and the four 4-bit tables t0-t3.
struct Nibbles {
  uint8_t t[4][16];
};
constexpr Nibbles kQ0Nibbles = {{{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
                                 {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
                                 {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
                                 {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}}};
constexpr Nibbles kQ1Nibbles = {{{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
                                 {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
                                 {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
                                 {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}}};

constexpr uint8_t ror4(uint8_t x) { return (uint8_t)(((x >> 1) | (x << 3)) & 0xF); }

constexpr Permutation make_q(const Nibbles& n) {
  Permutation p{};
  for (int x = 0; x < 256; x++) {
    uint8_t a = (uint8_t)(x >> 4), b = (uint8_t)(x & 0xF);
    for (int round = 0; round < 2; round++) {
      const uint8_t a1 = (uint8_t)(a ^ b);
      const uint8_t b1 = (uint8_t)(a ^ ror4(b) ^ ((a << 3) & 0xF));
      a = n.t[2 * round][a1];
      b = n.t[2 * round + 1][b1];
    }
    p.q[x] = (uint8_t)(b << 4 | a);
  }
  return p;
}

// Multiplication by the MDS entries 0x5B and 0xEF in GF(2^8) modulo 0x169.
constexpr uint32_t kMdsPolynomial = 0x169;
uint8_t times_5b(uint8_t x) {
  // 0x5B is 1 + 1/a^2 in this field (a the generator): x plus x halved twice.
  const uint32_t half = (x >> 1) ^ ((x & 1) ? (kMdsPolynomial >> 1) : 0);
  const uint32_t quarter = (half >> 1) ^ ((half & 1) ? (kMdsPolynomial >> 1) : 0);
  return (uint8_t)(x ^ quarter);
}
uint8_t times_ef(uint8_t x) {
  // 0xEF is 1 + 1/a + 1/a^2.
  const uint32_t half = (x >> 1) ^ ((x & 1) ? (kMdsPolynomial >> 1) : 0);
  const uint32_t quarter = (half >> 1) ^ ((half & 1) ? (kMdsPolynomial >> 1) : 0);
  return (uint8_t)(x ^ half ^ quarter);
}

uint32_t word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (uint32_t)b0 | (uint32_t)b1 << 8 | (uint32_t)b2 << 16 | (uint32_t)b3 << 24;
}

void build_tables() {
  // The MDS matrix by rows: 01 EF 5B 5B / 5B EF EF 01 / EF 5B 01 EF / EF 01 EF 5B.
  for (int i = 0; i < 256; i++) {
    const uint8_t p1 = kQ1.q[i], p0 = kQ0.q[i];
    g_mds[0][i] = word(p1, times_5b(p1), times_ef(p1), times_ef(p1));
    g_mds[1][i] = word(times_ef(p0), times_ef(p0), times_5b(p0), p0);
    g_mds[2][i] = word(times_5b(p1), times_ef(p1), p1, times_ef(p1));
    g_mds[3][i] = word(times_5b(p0), p0, times_ef(p0), times_5b(p0));
  }
}

std::once_flag g_built;

}  // namespace

constinit const Permutation kQ0 = make_q(kQ0Nibbles);
constinit const Permutation kQ1 = make_q(kQ1Nibbles);
uint32_t g_mds[4][256];

}  // namespace twofish

extern "C" void twofish_build_mds_tables(void) {
  // Built once for the process: later schedules on other threads only read.
  std::call_once(twofish::g_built, twofish::build_tables);
}
