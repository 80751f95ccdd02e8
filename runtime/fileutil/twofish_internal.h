// The Twofish constants and process-wide MDS tables (internal to runtime/fileutil).
#pragma once
#include <stdint.h>

#include "runtime/fileutil/cipher.h"
namespace twofish {

// The fixed byte permutations q0 and q1.
struct Permutation {
  uint8_t q[256];
};
extern const Permutation kQ0;
extern const Permutation kQ1;

// Entry x of table c: MDS column c times the outermost permutation of byte
// c applied to x (q1 for columns 0 and 2, q0 for 1 and 3). Filled once by
// twofish_build_mds_tables.
extern uint32_t g_mds[4][256];

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
inline uint8_t byte_of(uint32_t x, int b) { return (uint8_t)(x >> (8 * b)); }

}  // namespace twofish
